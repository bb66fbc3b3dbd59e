#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_repository.h"
#include "json/json.h"

namespace app {

// The body of each concrete order and trip action, built here once: the REST repository
// sends it and the local-first repository queues the very same object in the outbox, so
// that a write reads alike whether it goes at once or with the next synchronisation.
// Trimmed texts lose their surrounding white space; a text left blank is not sent. The
// bodies of creates and edits are their drafts' own `toJson`.

// {"reason"} when the trimmed reason is not blank; else an empty object.
fw::Json cancelOrderBody(const std::optional<std::string>& reason);
// {"deliveryDate"}.
fw::Json duplicateOrderBody(const std::string& deliveryDate);
// "confirmedDate", "confirmedWindowStart", "confirmedWindowEnd" (instants) each when
// given; "note" trimmed, when not blank.
fw::Json approveOrderBody(const OrderApproval& approval);

// "vehicleId" and "driverId" always (JSON null for none), "reason" trimmed always, then
// "dispatchOverride" {"reason"} when the override reason is not blank.
fw::Json assignTripBody(const std::optional<std::string>& vehicleId, const std::optional<std::string>& driverId,
                        const std::string& reason, const std::optional<std::string>& dispatchOverrideReason);
// "to"; "notes" trimmed, when not blank; "deliveryNoteNumber" when one is given.
fw::Json moveTripBody(const std::string& to, const std::optional<std::string>& notes,
                      const std::optional<std::string>& deliveryNoteNumber = std::nullopt);
// "deliveredVolumeM3" when given; "notes" trimmed, when not blank;
// "timeLimitOverrideReason" trimmed, when not blank.
fw::Json confirmTripBody(const std::optional<double>& deliveredVolumeM3, const std::optional<std::string>& notes,
                         const std::optional<std::string>& timeLimitOverrideReason);
// {"reason"} trimmed, always.
fw::Json cancelTripBody(const std::string& reason);
// {"deliveredVolumeM3", "reason" trimmed}.
fw::Json correctTripBody(const std::string& reason, double deliveredVolumeM3);
// {"reason" trimmed, "mediaIds"}.
fw::Json cancelDeliveredTripBody(const std::string& reason, const std::vector<std::string>& mediaIds);

// {"isActive": true}.
fw::Json reactivateMixBody();

}  // namespace app
