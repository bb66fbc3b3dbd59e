#pragma once

#include <cstdint>
#include <string>

#include "json/json.h"

namespace app {

// A vehicle's trip totals over a period.
struct TripSummary {
  std::int64_t count = 0;
  double distanceKm = 0;
  double durationMin = 0;
  std::string from;
  std::string to;

  // "count" (else "tripCount"), "distanceKm" (else "distance"), "durationMin" (else
  // "duration"), "from", "to"; a count sent as a real is truncated toward zero.
  static TripSummary fromJson(const fw::Json& object);

  bool operator==(const TripSummary&) const = default;
};

}  // namespace app
