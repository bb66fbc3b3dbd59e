#include "components/map_attribution.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <map/map_view.h>
#include <state/state.h>

#include "components/url_opener_provider.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "map attribution: ";

// The opening is named before it is awaited: GCC 12 mishandles a temporary that holds a
// copy of a parameter inside the awaited expression (this frame hit a trap instruction).
fw::Task<void> openLink(UrlOpener opener, std::string url) {
  fw::Task<bool> opening = opener(std::move(url));
  const bool taken = co_await std::move(opening);
  if (!taken) fw::debugLog(kLogPrefix, "the browser did not take the link");
}

}  // namespace

void MapAttribution::applyTo(fw::map::MapView& map) const {
  map.setAttribution(text(), url());
  map.setAttributionVisible(true);
}

void MapAttribution::applyTo(fw::map::MapView& map, fw::ProviderContainer& container) const {
  applyTo(map);
  map.setLinkOpener([&container](const std::string& link) {
    try {
      fw::spawn(openLink(container.read(urlOpenerProvider), link), kLogPrefix);
    } catch (const std::exception& e) {
      fw::debugLog(kLogPrefix, e.what());
    }
  });
}

}  // namespace app
