#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "json/json.h"

namespace app {

// A value of the wrong kind under one of a fix's keys (a text where a number belongs):
// a failure of the event, not a fix without that value.
class FixTypeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// One position reported by the tracking service. Latitude and longitude are finite
// degrees; fixAtMs is greater than 0.
struct NativeFix {
  double latitude = 0;
  double longitude = 0;
  std::int64_t fixAtMs = 0;
  std::optional<double> accuracyM;
  std::optional<double> speedKmh;
  std::optional<double> course;
  std::optional<double> batteryPct;

  // None for anything but a map with numeric "latitude", "longitude" and "fixAt" (a
  // finite position, a time above 0). FixTypeError for a value other than a number under
  // any of the seven keys.
  static std::optional<NativeFix> fromEvent(const nlohmann::json& event);

  // The upload payload, keys in order; optional values outside their ranges are left
  // out, not clamped.
  fw::Json toJson() const;

  bool operator==(const NativeFix&) const = default;
};

// Milliseconds since the epoch as "2025-03-01T08:15:30.250Z".
std::string isoUtcMillis(std::int64_t epochMs);

}  // namespace app
