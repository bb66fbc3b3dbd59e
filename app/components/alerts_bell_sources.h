#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>

namespace app {

// The two counts of the alerts bell that the alerts service owns: the entries of the
// first page of an organisation's fleet alert feed (default query) that are neither
// acknowledged nor resolved, and the member's application notifications without a read
// time. This build has no such service: both fail with that reason, which the bell counts
// as 0, until the service gives its own providers here (tests override them).
extern const fw::FutureProviderFamily<int, std::string> openFleetAlertFeedCountProvider;
extern const fw::FutureProviderFamily<int, std::optional<std::string>> unreadAppNotificationsCountProvider;

}  // namespace app
