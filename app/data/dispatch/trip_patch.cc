/*
 * Writes a trip edit as its request body, where none and empty mean different things.
 */
#include "data/dispatch/trip_patch.h"

#include <nlohmann/json.hpp>

#include "data/concrete/domain/iso_instant.h"
#include "data/dispatch/draft_members.h"

namespace app {

fw::Json TripPatch::toJson() const {
  fw::Json body = fw::Json::object();
  body["plannedVolumeM3"] = plannedVolumeM3;
  // Tested for presence only: none leaves the member out, while an empty id goes as "".
  // putNonEmpty would drop that empty id.
  if (vehicleId) body["vehicleId"] = *vehicleId;
  if (driverId) body["driverId"] = *driverId;
  if (mixId) body["mixId"] = *mixId;
  body["notes"] = notes;
  if (deliveryNote) body["deliveryNote"] = *deliveryNote;
  if (scheduledAt) body["scheduledAt"] = isoUtcInstant(*scheduledAt);
  putAccepts(body, acceptOverCapacity, acceptOverAllocation);
  putDispatchOverride(body, dispatchOverrideReason);
  return body;
}

}  // namespace app
