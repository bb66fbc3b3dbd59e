/*
 * Builds a vehicle's location from loosely typed JSON. Position, speed, time and the two validity
 * flags come from the object itself, everything else from its "telemetry" member. The small
 * readers at the top decide what a missing or odd value becomes: zero for the basic numbers, none
 * for most telemetry, an empty list for lists. The overspeed test works later on the alarm names
 * collected here.
 */
#include "data/tracking/vehicle_location.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"
#include "json/json_text.h"
#include "text/letter_case.h"

namespace app {

namespace {

// The keys are tried in the order given. A result of 0 does not tell a missing value from a real
// zero.
double realOrZero(const fw::Json& object, std::initializer_list<std::string_view> keys) {
  return fw::json::realOf(fw::json::firstMember(object, keys)).value_or(0.0);
}

// A truth value as trackers send it: JSON true/false, 1/0, or the texts "1", "0",
// "true", "false" exactly; anything else is unknown.
std::optional<bool> boolOf(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  if (!value) return std::nullopt;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) {
    // Compared as a double, so 1 and 1.0 are both true; 2 or 0.5 is unknown, not true.
    const double number = value->get<double>();
    if (number == 1) return true;
    if (number == 0) return false;
    return std::nullopt;
  }
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    // The match is exact: "True" or " 1" falls through to unknown.
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
  }
  return std::nullopt;
}

std::vector<std::int64_t> intList(const fw::Json& object, std::string_view key) {
  std::vector<std::int64_t> list;
  const fw::Json* value = fw::json::member(object, key);
  if (!value || !value->is_array()) return list;
  // Elements without an integer are skipped, so indexes may shift: [1, null, 2.6] gives 1 and 3.
  for (const auto& element : *value)
    if (auto number = fw::json::roundedIntegerOf(element.is_null() ? nullptr : &element)) list.push_back(*number);
  return list;
}

std::vector<TelemetryExtra> extraList(const fw::Json& object) {
  std::vector<TelemetryExtra> list;
  const fw::Json* value = fw::json::member(object, "extras");
  if (!value || !value->is_array()) return list;
  for (const auto& element : *value) {
    if (!element.is_object()) continue;
    const fw::Json* id = fw::json::member(element, "id");
    const fw::Json* hex = fw::json::member(element, "hex");
    // An element needs both parts in the right type; an id sent as the text "18" drops it even
    // when its hex is good.
    if (!id || !id->is_number() || !hex || !hex->is_string()) continue;
    auto rounded = fw::json::roundedIntegerOf(id);
    // Even a number may have no rounded integer, so the result is tested before use.
    if (!rounded) continue;
    list.push_back(TelemetryExtra{*rounded, hex->get<std::string>()});
  }
  return list;
}

// Reads differently from boolOf: a text in any letter case counts, so "TRUE" is stale, but the
// number 1 is not.
bool staleOf(const fw::Json& object) {
  const fw::Json* value = fw::json::member(object, "stale");
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  std::string text = fw::textOf(*value);
  // Folds ASCII letters by hand, so the locale has no influence.
  for (auto& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text == "true";
}

// A position counts as valid unless the JSON value false says otherwise; 0 or the text "false"
// leaves it valid.
bool validOf(const fw::Json& object) {
  const fw::Json* value = fw::json::member(object, "valid");
  return value && value->is_boolean() ? value->get<bool>() : true;
}

}  // namespace

VehicleLocation VehicleLocation::fromJson(const fw::Json& object) {
  VehicleLocation l;
  l.latitude = realOrZero(object, {"latitude", "lat"});
  l.longitude = realOrZero(object, {"longitude", "lng", "lon"});
  l.speedKmh = realOrZero(object, {"speedKmh", "speed", "speedKph"});
  l.fixTime = fw::json::firstText(object, {"fixTime", "timestamp", "updatedAt"});
  l.stale = staleOf(object);
  l.valid = validOf(object);

  // An empty object stands in for missing telemetry, so the reads below need no check of their own
  // and yield none or empty lists.
  const fw::Json t = fw::json::objectOrEmpty(object, "telemetry");
  // None means the tracker did not say, which callers must keep apart from false.
  l.ignition = boolOf(t, "ignition");
  l.charging = boolOf(t, "charging");
  l.batteryLevel = fw::json::optionalReal(t, "batteryLevel");
  // Sent as a real and rounded, so 7.5 becomes 8; when absent, the member keeps its default.
  if (auto satellites = fw::json::optionalReal(t, "satellites")) l.satellites = fw::json::roundHalfAway(*satellites);
  l.totalDistanceM = fw::json::optionalReal(t, "totalDistanceM");
  l.alarms = fw::json::listOfStrings(t, "alarms");
  l.alarm = fw::json::roundedIntegerOf(fw::json::member(t, "alarm"));
  l.alarmBits = intList(t, "alarmBits");
  l.status = fw::json::roundedIntegerOf(fw::json::member(t, "status"));
  l.positioned = boolOf(t, "positioned");
  l.south = boolOf(t, "south");
  l.west = boolOf(t, "west");
  l.outOfService = boolOf(t, "outOfService");
  l.encrypted = boolOf(t, "encrypted");
  l.loaded = boolOf(t, "loaded");
  l.oilCircuitCut = boolOf(t, "oilCircuitCut");
  l.powerCircuitCut = boolOf(t, "powerCircuitCut");
  l.doorLocked = boolOf(t, "doorLocked");
  l.doorsOpen = intList(t, "doorsOpen");
  l.statusBits = intList(t, "statusBits");
  l.extras = extraList(t);
  // Here unknown collapses to false, unlike the other truth values of the telemetry.
  l.tzShifted = boolOf(t, "tzShifted").value_or(false);
  return l;
}

// Looks at the alarm names alone, not at the numeric alarm or its bits, and is false for an empty
// list. Names are folded first, so both literals must be written in folded form.
bool VehicleLocation::overspeedAlarm() const {
  return std::any_of(alarms.begin(), alarms.end(), [](const std::string& name) {
    const std::string folded = fw::foldedIdentifier(name);
    return folded == "overspeed" || folded == "speeding";
  });
}

}  // namespace app
