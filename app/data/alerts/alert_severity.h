#pragma once

#include <string_view>

#include "json/json.h"

namespace app {

// How grave a fleet alert is; the order is the order of its colours.
enum class AlertSeverity { info, warning, critical };

// The member whose wire value equals the value exactly; anything else (another text, a
// different case, null, not a text) is warning.
AlertSeverity parseAlertSeverity(const fw::Json& value);
// "info", "warning", "critical".
std::string_view alertSeverityWire(AlertSeverity severity);
// "alertsSevInfo", "alertsSevWarning", "alertsSevCritical".
std::string_view alertSeverityLabelKey(AlertSeverity severity);

}  // namespace app
