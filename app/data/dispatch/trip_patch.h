#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The payload of a trip edit. Unlike a new trip, an empty id is sent as it is (it clears
// the choice) and the notes always go, untrimmed.
struct TripPatch {
  std::optional<std::string> dispatchOverrideReason;
  double plannedVolumeM3 = 0;
  std::optional<std::string> vehicleId;
  std::optional<std::string> driverId;
  std::optional<std::string> mixId;
  std::optional<Glib::DateTime> scheduledAt;
  std::string notes;
  std::optional<fw::Json> deliveryNote;  // the delivery-note block, an object
  bool acceptOverCapacity = false;
  bool acceptOverAllocation = false;

  // The body, members in this order: "plannedVolumeM3"; "vehicleId", "driverId",
  // "mixId" each when present; "notes" always; "deliveryNote" when present;
  // "scheduledAt" as isoUtcInstant writes it, when present; the accept flags as
  // true, each only when set; "dispatchOverride" {"reason"} with the trimmed reason, only
  // when it is not blank.
  fw::Json toJson() const;
};

}  // namespace app
