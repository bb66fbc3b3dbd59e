#pragma once

#include <string_view>

#include "json/json.h"

namespace app {

// Where a fleet alert is in its lifecycle.
enum class AlertStatus { open, acknowledged, resolved };

// The member whose wire value equals the value exactly; anything else is open.
AlertStatus parseAlertStatus(const fw::Json& value);
// "open", "acknowledged", "resolved".
std::string_view alertStatusWire(AlertStatus status);
// "alertsStatusOpen", "alertsStatusAck", "alertsStatusResolved".
std::string_view alertStatusLabelKey(AlertStatus status);

}  // namespace app
