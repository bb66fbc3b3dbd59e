#include "components/external_link.h"

#include <state/state.h>

#include <exception>

#include "components/url_opener_provider.h"

namespace app {

fw::Task<bool> openExternalLink(fw::ProviderContainer& container, std::function<std::string()> buildLink) {
  bool opened = false;
  try {
    const std::string link = buildLink();
    UrlOpener opener = container.read(urlOpenerProvider);
    opened = co_await opener(link);
  } catch (const std::exception&) {
    opened = false;
  }
  co_return opened;
}

}  // namespace app
