/*
 * Converts severities by position: a member's integer value indexes both tables, and parsing casts
 * a found index back to a member. A new member therefore needs an entry at the same place in each
 * table.
 */
#include "data/alerts/alert_severity.h"

#include <array>
#include <nlohmann/json.hpp>

#include "data/alerts/alert_json.h"

namespace app {

namespace {

// In the order of the members.
constexpr std::array<std::string_view, 3> kWires{"info", "warning", "critical"};
constexpr std::array<std::string_view, 3> kLabelKeys{"alertsSevInfo", "alertsSevWarning", "alertsSevCritical"};

}  // namespace

AlertSeverity parseAlertSeverity(const fw::Json& value) {
  // For example, "critical" is found at index 2, which casts to AlertSeverity::critical.
  const std::optional<std::size_t> index = alert_json::wireIndexOf(value, kWires);
  return index ? static_cast<AlertSeverity>(*index) : AlertSeverity::warning;
}

std::string_view alertSeverityWire(AlertSeverity severity) { return kWires[static_cast<std::size_t>(severity)]; }

std::string_view alertSeverityLabelKey(AlertSeverity severity) {
  return kLabelKeys[static_cast<std::size_t>(severity)];
}

}  // namespace app
