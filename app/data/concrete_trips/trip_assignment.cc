/*
 * Reads one ledger entry field by field, without rejecting incomplete ones: a missing driver or
 * reason leaves that optional unset. The id and the time of change are taken without trimming.
 */
#include "data/concrete_trips/trip_assignment.h"

#include <json/json_members.h>

namespace app {

TripAssignment TripAssignment::fromJson(const fw::Json& value) {
  TripAssignment entry;
  entry.id = fw::json::text(value, "id");
  entry.changedAt = fw::json::text(value, "changedAt");
  entry.vehicleId = fw::json::optionalTrimmedText(value, "vehicleId");
  entry.previousVehicleId = fw::json::optionalTrimmedText(value, "previousVehicleId");
  entry.driverId = fw::json::optionalTrimmedText(value, "driverId");
  entry.previousDriverId = fw::json::optionalTrimmedText(value, "previousDriverId");
  entry.reason = fw::json::optionalTrimmedText(value, "reason");
  return entry;
}

}  // namespace app
