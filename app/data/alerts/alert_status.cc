/*
 * Converts alert states by position: the member's integer value picks the wire text and the label
 * key, and parsing goes from index to member. Reordering the enum means reordering both tables
 * with it.
 */
#include "data/alerts/alert_status.h"

#include <array>
#include <nlohmann/json.hpp>

#include "data/alerts/alert_json.h"

namespace app {

namespace {

// In the order of the members.
constexpr std::array<std::string_view, 3> kWires{"open", "acknowledged", "resolved"};
constexpr std::array<std::string_view, 3> kLabelKeys{"alertsStatusOpen", "alertsStatusAck", "alertsStatusResolved"};

}  // namespace

AlertStatus parseAlertStatus(const fw::Json& value) {
  // For example, "acknowledged" is found at index 1, which casts to AlertStatus::acknowledged.
  const std::optional<std::size_t> index = alert_json::wireIndexOf(value, kWires);
  return index ? static_cast<AlertStatus>(*index) : AlertStatus::open;
}

std::string_view alertStatusWire(AlertStatus status) { return kWires[static_cast<std::size_t>(status)]; }

std::string_view alertStatusLabelKey(AlertStatus status) { return kLabelKeys[static_cast<std::size_t>(status)]; }

}  // namespace app
