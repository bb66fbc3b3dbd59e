/*
 * Resolves a notification to a route and keeps it if the router lets the user open it.
 */
#include "features/notifications/app_notification_route.h"

#include "navigation/router/route_opening.h"
#include "features/notifications/alert_route.h"

namespace app {

std::optional<std::string> appNotificationRoute(fw::Ref& ref, const AppNotification& notification) {
  std::optional<std::string> route = alertTapRoute(notification.routeData(), nullptr);
  if (!route) return std::nullopt;
  // Cuts query and fragment for the check: "/a?b=1#c" gives "/a".
  const std::string path = route->substr(0, route->find_first_of("?#"));
  if (!canOpenRoute(ref, path)) return std::nullopt;
  return route;
}

}  // namespace app
