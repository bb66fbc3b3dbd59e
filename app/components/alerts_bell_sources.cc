/*
 * Derives two of the bell's numbers from the providers of the feed and the notifications. Each
 * count provider watches its source and hands the current AsyncValue, with a counting function, to
 * countWhenSettled, which turns it into a task that yields the count, fails or waits.
 */
#include "components/alerts_bell_sources.h"

#include <async/completer.h>
#include <state/state.h>

#include <algorithm>

#include "data/alerts/app_notifications_provider.h"
#include "data/alerts/fleet_alert_providers.h"

namespace app {

namespace {

// The value as it stands, its failure rethrown. While it loads, this waits: the count is
// computed again, and this task dropped, when the value settles.
template <class T>
fw::Task<int> countWhenSettled(fw::AsyncValue<T> value, int (*count)(const T&)) {
  // Failure is tested first, so a value holding both an error and earlier data fails instead of
  // being counted.
  if (value.hasError()) std::rethrow_exception(value.exception());
  // Nothing else holds this completer, so the wait never ends by itself and requireValue is not
  // reached without a value. A reload that still has data skips the wait and is counted at once.
  if (value.isLoading() && !value.hasValue()) co_await fw::Completer<void>().wait();
  co_return count(value.requireValue());
}

int openEntries(const AlertFeedPage& page) {
  return static_cast<int>(std::count_if(page.alerts.begin(), page.alerts.end(), [](const FleetAlertEntry& entry) {
    return !entry.acknowledgedAt && !entry.isResolved();
  }));
}

int unreadNotifications(const std::vector<AppNotification>& notifications) {
  return static_cast<int>(std::count_if(notifications.begin(), notifications.end(),
                                        [](const AppNotification& notification) { return notification.unread(); }));
}

}  // namespace

const fw::FutureProviderFamily<int, std::string> openFleetAlertFeedCountProvider([](fw::Ref& ref,
                                                                                    const std::string& orgId) {
  return countWhenSettled(ref.watch(fleetAlertFeedProvider(AlertFeedRequest{orgId, {}})), &openEntries);
});

const fw::FutureProviderFamily<int, std::optional<std::string>> unreadAppNotificationsCountProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      return countWhenSettled(ref.watch(appNotificationsProvider(orgId)), &unreadNotifications);
    });

}  // namespace app
