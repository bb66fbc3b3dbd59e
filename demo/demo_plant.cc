/*
 * Gives the plant's handlers their shared small tools: times as ISO text, refusals, and lenient
 * reading of JSON fields. It also holds addTrip, which plans one more delivery for an order,
 * stores it and records the change.
 */
#include "demo_plant.h"

#include <algorithm>
#include <cctype>

#include "demo_fleet.h"

namespace demo {

std::string isoAt(std::time_t at) {
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&at));
  return text;
}

std::string isoNow() { return isoAt(std::time(nullptr)); }

// Pads to two digits, so 7 and 5 give T07:05:00Z. The ranges are not checked.
std::string todayAtUtc(int hour, int minute) {
  return localToday() + "T" + (hour < 10 ? "0" : "") + std::to_string(hour) + ":" + (minute < 10 ? "0" : "") +
         std::to_string(minute) + ":00Z";
}

// The error code is written last and replaces an "error" already in the extra fields.
LoopbackReply refusal(int status, const std::string& error, Json more) {
  more["error"] = error;
  return LoopbackReply::json(status, more.dump());
}

LoopbackReply unknown(const RecordedRequest&) { return LoopbackReply::notMine(); }

// A missing, null or non-number field gives 0.0 instead of an exception; textOf does the same with
// an empty text.
double numberOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number() ? found->get<double>() : 0.0;
}

std::string textOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string lowered(std::string text) {
  // The unsigned char matters: tolower is undefined for the negative values that accented bytes
  // could otherwise give.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

Json& Plant::addTrip(const std::string& orderId, double volume, const std::string& at, int vehicle) {
  // The order must exist, as the pointer is used unchecked.
  const Json& o = *order(orderId);
  int number = 1;
  // One above the order's highest number, so trips 1 and 3 are followed by 4.
  for (const Json& other : trips())
    if (other.value("requestId", "") == orderId) number = std::max(number, other.value("tripNumber", 0) + 1);
  const Json truck = vehicles().at(vehicle);
  Json t{{"id", "t" + std::to_string(nextTrip++)},
         {"organizationId", o.value("organizationId", "")},
         {"requestId", orderId},
         {"tripNumber", number},
         {"status", "planned"},
         {"plannedVolumeM3", volume},
         {"mixId", o.value("mixId", "")},
         {"scheduledAt", at},
         {"vehicleId", truck["id"]},
         {"vehicle", {{"id", truck["id"]}, {"name", truck["name"]}, {"plate", truck["plate"]}}},
         {"version", 1}};
  trips().push_back(t);
  recordConcreteTripChange(t);
  // Refers to the stored trip; use it before another trip is added, which may move it.
  return trips().back();
}

}  // namespace demo
