#include "data/tracking/trip_summary.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app {

TripSummary TripSummary::fromJson(const fw::Json& object) {
  TripSummary summary;
  summary.count = wire::truncatedIntegerOf(wire::firstMember(object, {"count", "tripCount"})).value_or(0);
  summary.distanceKm = wire::realOf(wire::firstMember(object, {"distanceKm", "distance"})).value_or(0.0);
  summary.durationMin = wire::realOf(wire::firstMember(object, {"durationMin", "duration"})).value_or(0.0);
  summary.from = wire::text(object, "from");
  summary.to = wire::text(object, "to");
  return summary;
}

}  // namespace app
