/*
 * Supplies the equality and hashes that let the query structs serve as keys of hashed containers.
 * TruckQuery compares its time through the same instantKey that its hash uses, which keeps the two
 * in agreement.
 */
#include "data/concrete/domain/plan_keys.h"

#include <state/family_arg.h>

#include <cstdint>

namespace app {

namespace {

// The instant in microseconds since the epoch, whatever the zone it is held in, so that
// equal instants hash alike.
std::optional<std::int64_t> instantKey(const std::optional<Glib::DateTime>& instant) {
  // The second test catches an optional that holds an empty DateTime; it counts as no time, and
  // to_unix is not called on it.
  if (!instant || !*instant) return std::nullopt;
  return instant->to_unix() * 1'000'000 + instant->get_microsecond();
}

}  // namespace

bool TruckQuery::operator==(const TruckQuery& other) const {
  return orgId == other.orgId && date == other.date && instantKey(scheduledAt) == instantKey(other.scheduledAt) &&
         excludeTripId == other.excludeTripId;
}

}  // namespace app

// The defaulted equality picks up a new field by itself, but this list does not: extend it as
// well, or keys that differ only there will collide.
std::size_t std::hash<app::PlanDayRequest>::operator()(const app::PlanDayRequest& key) const {
  return fw::hashValues(key.orgId, key.date, key.status, key.customerId);
}

std::size_t std::hash<app::TruckQuery>::operator()(const app::TruckQuery& key) const {
  return fw::hashValues(key.orgId, key.date, app::instantKey(key.scheduledAt), key.excludeTripId);
}

std::size_t std::hash<app::PumpQuery>::operator()(const app::PumpQuery& key) const {
  return fw::hashValues(key.orgId, key.date, key.orderId);
}

std::size_t std::hash<app::TripMediaScope>::operator()(const app::TripMediaScope& key) const {
  return fw::hashValues(key.tripId, key.client);
}
