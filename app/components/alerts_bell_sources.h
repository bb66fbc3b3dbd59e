#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>

namespace app {

// The two counts of the alerts bell that the alerts feature gives: the entries of the
// first page of an organisation's fleet alert feed (the unfiltered request) that are
// neither acknowledged nor resolved, and the member's application notifications without a
// read time. A failure of the feed or of the notifications is the count's failure, which
// the bell counts as 0.
extern const fw::FutureProviderFamily<int, std::string> openFleetAlertFeedCountProvider;
extern const fw::FutureProviderFamily<int, std::optional<std::string>> unreadAppNotificationsCountProvider;

}  // namespace app
