#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/notifications/notification_data.h"
#include "data/calls/pending_call_answer_provider.h"

namespace app {

// The route inside the application for a tapped notification's data, or none. A call
// notification tapped with "answer" also leaves its call id in `pendingAnswer`.
std::optional<std::string> alertRouteFor(const NotificationData& data, PendingCallAnswer* pendingAnswer);

// alertRouteFor, kept only when the running profile has a route for its path.
std::optional<std::string> alertTapRoute(const NotificationData& data, PendingCallAnswer* pendingAnswer);

// The route that the assistant left: trimmed, absolute and allowed in the running
// profile; none otherwise.
std::optional<std::string> assistantHandoffRoute(std::string_view text);

}  // namespace app
