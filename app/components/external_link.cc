#include "components/external_link.h"

#include <engine/channel_error.h>
#include <log/debug_log.h>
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
  } catch (const engine::ChannelError& e) {
    // The host's message may quote the link, and a link may carry a secret: its code only.
    fw::debugLog("external link: ", "not opened: " + e.code());
    opened = false;
  } catch (const std::exception& e) {
    fw::debugLog("external link: ", std::string("not opened: ") + e.what());
    opened = false;
  }
  co_return opened;
}

}  // namespace app
