#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <string>
#include <vector>

#include "data/concrete/domain/plan_audit_entry.h"
#include "data/concrete_trips/trip_assignment.h"

// The two histories that always come from the server, through the shared API client
// rather than the concrete repository. Both are dropped when nobody watches them, so each
// opening of a sheet that shows them asks again.
namespace app {

// GET "/concrete-requests/{orderId}/audit": its "entries", in the order received (none
// without such a list). A failed request is the provider's error, as the client raised it.
extern const fw::FutureProviderFamily<std::vector<PlanAuditEntry>, std::string> orderAuditProvider;

// GET "/concrete-trips/{tripId}/assignments" inside guardApi, so that a refusal is an
// ApiFailure: the objects of its "assignments" (other elements skipped); any other answer
// gives an empty ledger.
extern const fw::FutureProviderFamily<std::vector<TripAssignment>, std::string> tripAssignmentsProvider;

}  // namespace app
