#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The payload of a new truck trip.
struct TripDraft {
  std::optional<std::string> dispatchOverrideReason;  // given to dispatch despite a block
  double plannedVolumeM3 = 0;
  std::optional<std::string> vehicleId;
  std::optional<std::string> driverId;
  std::optional<std::string> mixId;
  Glib::DateTime scheduledAt;  // the planned departure, in any zone
  std::optional<std::string> status;
  std::optional<std::string> notes;
  bool acceptOverCapacity = false;
  bool acceptOverAllocation = false;

  // The body, members in this order: "plannedVolumeM3"; "vehicleId", "driverId",
  // "mixId" and "status" each when not empty; "notes" trimmed, when something is left;
  // "scheduledAt" always, as isoUtcInstant writes it; "acceptOverCapacity" and
  // "acceptOverAllocation" as true, each only when set; "dispatchOverride" {"reason"}
  // with the trimmed reason, only when it is not blank. Throws std::invalid_argument for
  // an empty `scheduledAt`.
  fw::Json toJson() const;
};

}  // namespace app
