#pragma once

#include <optional>
#include <string>

#include "data/alerts/app_notification.h"

namespace fw {
class Ref;
}

namespace app {

// The screen that a notification leads to: the alert-tap route of its route data, kept
// only when the running profile has that route and the user may open it (watched, so the
// asking screen rebuilds when the held permissions change); none otherwise.
std::optional<std::string> appNotificationRoute(fw::Ref& ref, const AppNotification& notification);

}  // namespace app
