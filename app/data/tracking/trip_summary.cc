/*
 * Reads trip totals leniently, trying a second name for each number and falling back to 0.
 */
#include "data/tracking/trip_summary.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

TripSummary TripSummary::fromJson(const fw::Json& object) {
  TripSummary summary;
  // A count of 3.9 becomes 3.
  summary.count = fw::json::truncatedIntegerOf(fw::json::firstMember(object, {"count", "tripCount"})).value_or(0);
  // Both names are taken as the same unit; nothing is converted.
  summary.distanceKm = fw::json::realOf(fw::json::firstMember(object, {"distanceKm", "distance"})).value_or(0.0);
  summary.durationMin = fw::json::realOf(fw::json::firstMember(object, {"durationMin", "duration"})).value_or(0.0);
  summary.from = fw::json::text(object, "from");
  summary.to = fw::json::text(object, "to");
  return summary;
}

}  // namespace app
