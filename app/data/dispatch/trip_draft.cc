/*
 * Writes a new trip as its request body, leaving out ids, status and notes that are empty.
 */
#include "data/dispatch/trip_draft.h"

#include <nlohmann/json.hpp>

#include "data/concrete/domain/iso_instant.h"
#include "data/dispatch/draft_members.h"

namespace app {

fw::Json TripDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["plannedVolumeM3"] = plannedVolumeM3;
  putNonEmpty(body, "vehicleId", vehicleId);
  putNonEmpty(body, "driverId", driverId);
  putNonEmpty(body, "mixId", mixId);
  putNonEmpty(body, "status", status);
  if (notes) putTrimmed(body, "notes", *notes);
  // Written without a condition, so a draft needs a valid departure before this call.
  body["scheduledAt"] = isoUtcInstant(scheduledAt);
  putAccepts(body, acceptOverCapacity, acceptOverAllocation);
  putDispatchOverride(body, dispatchOverrideReason);
  return body;
}

}  // namespace app
