#include "components/alerts_bell_sources.h"

#include <state/state.h>

#include <stdexcept>

namespace app {

namespace {

fw::Task<int> absentService(std::string what) {
  throw std::runtime_error(what + " is not part of this build");
  co_return 0;
}

}  // namespace

const fw::FutureProviderFamily<int, std::string> openFleetAlertFeedCountProvider(
    [](fw::Ref&, const std::string&) { return absentService("the fleet alert feed"); });

const fw::FutureProviderFamily<int, std::optional<std::string>> unreadAppNotificationsCountProvider(
    [](fw::Ref&, const std::optional<std::string>&) { return absentService("application notifications"); });

}  // namespace app
