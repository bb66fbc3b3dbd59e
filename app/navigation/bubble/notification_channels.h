#pragma once

// The application's own named channels toward the platform's notification side. No
// desktop plugin serves them: every call answers the engine's missing-plugin error, and
// each caller takes its fallback.
namespace app::channels {

inline constexpr const char* kNotifications = "biz.kavribiz.ruruzidi/notifications";
inline constexpr const char* kAlertTap = "biz.kavribiz.ruruzidi/alert_tap";
inline constexpr const char* kAppFunctions = "biz.kavribiz.ruruzidi/appfunctions";

}  // namespace app::channels
