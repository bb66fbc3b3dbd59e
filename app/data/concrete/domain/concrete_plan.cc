/*
 * Reads JSON objects into the plan's records, field by field, with the same code for server
 * answers and for rows composed offline. Required fields fall back to a default, while optional
 * ones stay none, so callers can tell "not given" from an empty or zero value. Nested references
 * go through refAt and NamedRef::fromJson, which give none when there is no usable id. The status
 * questions and the mix label are passed on to free functions that work on plain values.
 */
#include "data/concrete/domain/concrete_plan.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "data/dispatch/plan_rules.h"

namespace app {

namespace {

using fw::json::flag;
using fw::json::number;
using fw::json::optionalNumber;
using fw::json::optionalTruncatedNumber;
using fw::json::text;
using fw::json::truncatedNumber;

// The reference under `key`, none when it is absent or does not read.
std::optional<NamedRef> refAt(const fw::Json& object, std::string_view key) {
  // The pointer is null when the key is absent, so it is tested before it is dereferenced.
  const fw::Json* value = fw::json::member(object, key);
  return value ? NamedRef::fromJson(*value) : std::nullopt;
}

// The optional text "name" of the object under `key`.
std::optional<std::string> nameOf(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  return value ? fw::json::optionalNonEmptyString(*value, "name") : std::nullopt;
}

}  // namespace

std::optional<NamedRef> NamedRef::fromJson(const fw::Json& value) {
  // The id decides alone whether there is a reference. An object with an id but no name still
  // gives one, with an empty name, whereas a name without an id gives none.
  std::optional<std::string> id = fw::json::optionalNonEmptyString(value, "id");
  if (!id) return std::nullopt;
  NamedRef ref;
  ref.id = std::move(*id);
  ref.name = text(value, "name");
  ref.plate = fw::json::optionalNonEmptyString(value, "plate");
  ref.phone = fw::json::optionalNonEmptyString(value, "phone");
  ref.code = fw::json::optionalNonEmptyString(value, "code");
  ref.address = fw::json::optionalNonEmptyString(value, "address");
  ref.strengthClass = fw::json::optionalNonEmptyString(value, "strengthClass");
  // A record counts as active unless it says otherwise, so rows that lack the flag are not shown
  // as retired.
  ref.isActive = fw::json::optionalFlag(value, "isActive").value_or(true);
  return ref;
}

std::vector<NamedRef> NamedRef::listOf(const fw::Json* list) {
  std::vector<NamedRef> refs;
  // Entries are judged one at a time, so a bad one doesn't spoil the list: of three objects, one
  // of them without an id, two references come back in their original order.
  for (const fw::Json& element : fw::json::objectsOf(list))
    if (std::optional<NamedRef> ref = fromJson(element)) refs.push_back(std::move(*ref));
  return refs;
}

// These key names are shared by two callers: an order holds them under "aggregates", while a day
// summary holds them at its own top level. Renaming a key here changes both.
PlanAggregates PlanAggregates::fromJson(const fw::Json& value) {
  PlanAggregates a;
  a.requestedVolumeM3 = number(value, "requestedVolumeM3");
  a.deliveredVolumeM3 = number(value, "deliveredVolumeM3");
  a.inProgressVolumeM3 = number(value, "inProgressVolumeM3");
  a.plannedVolumeM3 = number(value, "plannedVolumeM3");
  a.remainingVolumeM3 = number(value, "remainingVolumeM3");
  a.unallocatedVolumeM3 = number(value, "unallocatedVolumeM3");
  a.tripCount = truncatedNumber(value, "tripCount");
  a.activeTripCount = truncatedNumber(value, "activeTripCount");
  a.deliveredTripCount = truncatedNumber(value, "deliveredTripCount");
  return a;
}

ConcreteOrder ConcreteOrder::fromJson(const fw::Json& value) {
  ConcreteOrder o;
  o.id = text(value, "id");
  o.requestNumber = text(value, "requestNumber");
  // For a row composed offline this is the derived status, since shownRow has already replaced the
  // stored one.
  o.status = text(value, "status", "pending");
  o.requestedVolumeM3 = number(value, "requestedVolumeM3");
  o.deliveryDate = text(value, "deliveryDate");
  // An order without aggregates passes an empty object on and gets zeros. Offline, this is where
  // the totals written by shownRow are read back.
  o.aggregates = PlanAggregates::fromJson(fw::json::objectOrEmpty(value, "aggregates"));
  o.customerId = fw::json::optionalNonEmptyString(value, "customerId");
  o.mixId = fw::json::optionalNonEmptyString(value, "mixId");
  o.constructionSiteId = fw::json::optionalNonEmptyString(value, "constructionSiteId");
  o.priority = text(value, "priority", "normal");
  o.pumpRequired = flag(value, "pumpRequired");
  o.pumpVehicleId = fw::json::optionalNonEmptyString(value, "pumpVehicleId");
  o.pumpLabel = nameOf(value, "pumpVehicle");
  // The type is only a fallback. An order with both a named pump vehicle and a "pumpType" shows
  // the vehicle's name; one whose vehicle has no name shows the type.
  if (!o.pumpLabel) o.pumpLabel = fw::json::optionalNonEmptyString(value, "pumpType");
  o.instructions = fw::json::optionalNonEmptyString(value, "instructions");
  o.requestedStartAt = fw::json::optionalNonEmptyString(value, "requestedStartAt");
  o.confirmedDate = fw::json::optionalNonEmptyString(value, "confirmedDate");
  o.confirmedWindowStart = fw::json::optionalNonEmptyString(value, "confirmedWindowStart");
  o.customer = refAt(value, "customer");
  o.mix = refAt(value, "mix");
  o.constructionSite = refAt(value, "constructionSite");
  o.requesterName = nameOf(value, "requester");
  return o;
}

// The answer depends on the status text alone, so for an order composed offline it follows the
// derived status.
bool ConcreteOrder::isClosed() const { return isClosedOrder(status); }

std::string ConcreteOrder::mixLabel() const {
  // The `app::` prefix is needed, because inside this member the plain name would find the member
  // itself, which takes no arguments. The mix is tested first, since its code and name can be read
  // only when it is present.
  return mix ? app::mixLabel(true, mix->code, mix->name) : app::mixLabel(false, std::nullopt, "");
}

ConcreteTrip ConcreteTrip::fromJson(const fw::Json& value) {
  ConcreteTrip t;
  t.id = text(value, "id");
  t.requestId = text(value, "requestId");
  t.tripNumber = truncatedNumber(value, "tripNumber");
  t.status = text(value, "status", "planned");
  t.plannedVolumeM3 = number(value, "plannedVolumeM3");
  t.vehicleId = fw::json::optionalNonEmptyString(value, "vehicleId");
  t.driverId = fw::json::optionalNonEmptyString(value, "driverId");
  t.mixId = fw::json::optionalNonEmptyString(value, "mixId");
  // Kept optional so that a trip with no delivered volume recorded differs from one recorded as 0.
  t.deliveredVolumeM3 = optionalNumber(value, "deliveredVolumeM3");
  t.scheduledAt = fw::json::optionalNonEmptyString(value, "scheduledAt");
  t.notes = fw::json::optionalNonEmptyString(value, "notes");
  t.cancelledAfterDelivery = flag(value, "cancelledAfterDelivery");
  t.cancelReason = fw::json::optionalNonEmptyString(value, "cancelReason");
  t.overCapacity = flag(value, "overCapacity");
  t.overAllocated = flag(value, "overAllocated");
  // The references are read independently of the ids above: a trip can have a vehicleId and still
  // no `vehicle`, when the row came without that relation. Code that needs the name must check the
  // reference, not the id.
  t.vehicle = refAt(value, "vehicle");
  t.driver = refAt(value, "driver");
  t.mix = refAt(value, "mix");
  return t;
}

bool ConcreteTrip::isTerminal() const { return isTerminalTrip(status); }

PlanDaySummary PlanDaySummary::fromJson(const fw::Json& value) {
  PlanDaySummary s;
  // Assigns only the inherited part of the summary, in place. The four counts of its own are not
  // touched by this and are filled from the same object below.
  static_cast<PlanAggregates&>(s) = PlanAggregates::fromJson(value);
  s.requestCount = truncatedNumber(value, "requestCount");
  s.pumpRequiredCount = truncatedNumber(value, "pumpRequiredCount");
  s.assignedTruckCount = truncatedNumber(value, "assignedTruckCount");
  s.availableTruckCount = truncatedNumber(value, "availableTruckCount");
  return s;
}

TripStatusStep TripStatusStep::fromJson(const fw::Json& value) {
  TripStatusStep s;
  s.id = text(value, "id");
  s.newStatus = text(value, "newStatus");
  s.changedAt = text(value, "changedAt");
  // None when the step carries no volume, which is not the same as a volume of 0.
  s.volumeM3 = optionalNumber(value, "volumeM3");
  s.notes = fw::json::optionalNonEmptyString(value, "notes");
  s.changedByName = fw::json::optionalNonEmptyString(value, "changedByName");
  return s;
}

TruckOption TruckOption::fromJson(const fw::Json& value) {
  TruckOption t;
  t.id = text(value, "id");
  t.name = text(value, "name");
  t.plate = fw::json::optionalNonEmptyString(value, "plate");
  t.capacityM3 = optionalNumber(value, "capacityM3");
  // The operational status and the availability are separate keys with the same default.
  // isUnavailable looks only at the second, so an operational status alone doesn't make a truck
  // unavailable.
  t.operationalStatus = text(value, "operationalStatus", "available");
  t.availability = text(value, "availability", "available");
  t.tripsToday = truncatedNumber(value, "tripsToday");
  t.volumeToday = number(value, "volumeToday");
  t.driver = refAt(value, "driver");
  // None means that no trip number was given, so a caller should test for presence and not for a
  // number above 0.
  t.busyWithTripNumber = optionalTruncatedNumber(value, "busyWithTripNumber");
  return t;
}

std::optional<PumpOccupant> PumpOccupant::fromJson(const fw::Json& value) {
  // Only the presence of "ref" is tested. A "ref" that isn't text still gives an occupant, with an
  // empty `ref`, so the pump continues to show as held.
  if (!fw::json::member(value, "ref")) return std::nullopt;
  PumpOccupant occupant;
  occupant.kind = text(value, "kind", "order");
  occupant.ref = text(value, "ref");
  return occupant;
}

FleetPumpOption FleetPumpOption::fromJson(const fw::Json& value) {
  FleetPumpOption p;
  p.id = text(value, "id");
  p.name = text(value, "name");
  p.plate = fw::json::optionalNonEmptyString(value, "plate");
  p.boomMeters = optionalTruncatedNumber(value, "boomMeters");
  p.operationalStatus = text(value, "operationalStatus", "available");
  p.availability = text(value, "availability", "available");
  // Both steps can leave `busyWith` at none: the key may be absent, or its value may have no
  // "ref".
  if (const fw::Json* busy = fw::json::member(value, "busyWith")) p.busyWith = PumpOccupant::fromJson(*busy);
  p.onThisOrder = flag(value, "onThisOrder");
  return p;
}

}  // namespace app
