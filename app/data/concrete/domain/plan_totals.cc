/*
 * Adds up an order's trips in whole tenths of a cubic metre, so that sums gather no floating-point
 * error. computePlanTotals builds the totals from trip rows and PlanTotals::fromJson reads them
 * from a record; both end in deriveVolumes, which sets the volumes in cubic metres from the
 * tenths. deriveOrderStatus then picks the order's status from the finished totals. Tenths are
 * held at 0 or more, and sums stop at the 64-bit maximum.
 */
#include "data/concrete/domain/plan_totals.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace app {

namespace {

constexpr std::int64_t kMaxTenths = std::numeric_limits<std::int64_t>::max();

// Both terms are 0 or more: the difference is never below 0.
std::int64_t minusFloor0(std::int64_t a, std::int64_t b) { return a > b ? a - b : 0; }

// A JSON integer as it is, another JSON number truncated toward zero; none for anything
// else (and for a number past the 64-bit range).
std::optional<std::int64_t> integerLike(const fw::Json& row, std::string_view key) {
  return fw::json::optionalTruncatedNumber(row, key);
}

// The member's tenths when integer-like (never below 0), else planTenths of the volume
// key when it is a number, else 0.
std::int64_t tenthsOr(const fw::Json& row, std::string_view tenthsKey, std::string_view volumeKey) {
  // Tenths that are present win even when they are 0; the volume is read only when they are
  // missing or not a number.
  if (std::optional<std::int64_t> tenths = integerLike(row, tenthsKey)) return std::max<std::int64_t>(*tenths, 0);
  return planTenths(fw::json::number(row, volumeKey));
}

double volumeOf(std::int64_t tenths) { return static_cast<double>(tenths) / 10.0; }

bool isInProgress(const std::string& status) {
  return status == "loading" || status == "loaded" || status == "in_transit" || status == "arrived";
}

// Must run after the last change to the tenths, because the volumes are not updated otherwise: 75
// tenths become 7.5.
void deriveVolumes(PlanTotals& t) {
  t.requestedVolumeM3 = volumeOf(t.requestedTenths);
  t.deliveredVolumeM3 = volumeOf(t.deliveredTenths);
  t.inProgressVolumeM3 = volumeOf(t.inProgressTenths);
  t.plannedVolumeM3 = volumeOf(t.plannedTenths);
  t.remainingVolumeM3 = volumeOf(t.remainingTenths);
  t.unallocatedVolumeM3 = volumeOf(t.unallocatedTenths);
}

}  // namespace

// Saturates instead of overflowing. The comparison subtracts b from the maximum, which cannot
// itself overflow as long as b is 0 or more.
std::int64_t addTenths(std::int64_t a, std::int64_t b) { return a > kMaxTenths - b ? kMaxTenths : a + b; }

std::int64_t planTenths(double volume) {
  // NaN and infinities are turned away before the rounding. A volume of 7.25 gives 72.5 and rounds
  // to 73; a negative one, or one without a rounded result, gives 0.
  if (!std::isfinite(volume)) return 0;
  const std::optional<std::int64_t> rounded = fw::json::roundHalfAway(volume * 10.0);
  return rounded && *rounded > 0 ? *rounded : 0;
}

// A delivered trip counts what was delivered: its tenths, else its delivered volume, else its
// planned volume. Trips in other states count what was planned.
std::int64_t tripTenths(const fw::Json& row) {
  const std::string status = fw::json::text(row, "status");
  if (status == "delivered") {
    if (std::optional<std::int64_t> tenths = integerLike(row, "deliveredTenths"))
      return std::max<std::int64_t>(*tenths, 0);
    // Presence decides, so a delivered volume of 0 counts as 0 and does not bring back the planned
    // volume.
    const bool hasDelivered = fw::json::member(row, "deliveredVolumeM3") != nullptr;
    return planTenths(fw::json::number(row, hasDelivered ? "deliveredVolumeM3" : "plannedVolumeM3"));
  }
  return tenthsOr(row, "plannedTenths", "plannedVolumeM3");
}

PlanTotals computePlanTotals(std::optional<std::int64_t> requestedTenths, const std::vector<fw::Json>& trips,
                             double requestedVolumeM3) {
  PlanTotals t;
  for (const fw::Json& row : trips) {
    const std::string status = fw::json::text(row, "status");
    // Skipped before the counters, so a cancelled trip adds neither volume nor a trip.
    if (status == "cancelled") continue;
    ++t.tripCount;
    const std::int64_t tenths = tripTenths(row);
    if (status == "delivered") {
      t.deliveredTenths = addTenths(t.deliveredTenths, tenths);
      ++t.deliveredTripCount;
    } else if (isInProgress(status)) {
      t.inProgressTenths = addTenths(t.inProgressTenths, tenths);
    } else if (status == "planned") {
      t.plannedTenths = addTenths(t.plannedTenths, tenths);
    }
    // A trip with a status outside the known ones still raises tripCount, but it is not active and
    // its tenths go into no sum.
    if (status == "planned" || isInProgress(status)) ++t.activeTripCount;
  }
  // Given tenths take precedence over the volume. With 300 requested, 120 delivered, 80 in
  // progress and 150 planned, 180 remain, the unallocated part stops at 0 (180 - 80 - 150 is
  // negative), 350 are committed and the excess is 50.
  t.requestedTenths = requestedTenths ? std::max<std::int64_t>(*requestedTenths, 0) : planTenths(requestedVolumeM3);
  t.remainingTenths = minusFloor0(t.requestedTenths, t.deliveredTenths);
  t.unallocatedTenths = minusFloor0(minusFloor0(t.remainingTenths, t.inProgressTenths), t.plannedTenths);
  const std::int64_t committed = addTenths(addTenths(t.deliveredTenths, t.inProgressTenths), t.plannedTenths);
  t.excessTenths = minusFloor0(committed, t.requestedTenths);
  deriveVolumes(t);
  return t;
}

fw::Json PlanTotals::toJson() const {
  fw::Json json = fw::Json::object();
  json["requestedVolumeM3"] = requestedVolumeM3;
  json["deliveredVolumeM3"] = deliveredVolumeM3;
  json["inProgressVolumeM3"] = inProgressVolumeM3;
  json["plannedVolumeM3"] = plannedVolumeM3;
  json["remainingVolumeM3"] = remainingVolumeM3;
  json["unallocatedVolumeM3"] = unallocatedVolumeM3;
  json["tripCount"] = tripCount;
  json["activeTripCount"] = activeTripCount;
  json["deliveredTripCount"] = deliveredTripCount;
  json["requestedTenths"] = requestedTenths;
  json["deliveredTenths"] = deliveredTenths;
  json["inProgressTenths"] = inProgressTenths;
  json["plannedTenths"] = plannedTenths;
  json["remainingTenths"] = remainingTenths;
  json["unallocatedTenths"] = unallocatedTenths;
  json["excessTenths"] = excessTenths;
  return json;
}

// The remaining, unallocated and excess tenths are taken as stored, not worked out again from the
// others. A volume stored beside its tenths is ignored, since deriveVolumes sets it from them.
PlanTotals PlanTotals::fromJson(const fw::Json& value) {
  PlanTotals t;
  t.requestedTenths = tenthsOr(value, "requestedTenths", "requestedVolumeM3");
  t.deliveredTenths = tenthsOr(value, "deliveredTenths", "deliveredVolumeM3");
  t.inProgressTenths = tenthsOr(value, "inProgressTenths", "inProgressVolumeM3");
  t.plannedTenths = tenthsOr(value, "plannedTenths", "plannedVolumeM3");
  t.remainingTenths = tenthsOr(value, "remainingTenths", "remainingVolumeM3");
  t.unallocatedTenths = tenthsOr(value, "unallocatedTenths", "unallocatedVolumeM3");
  t.excessTenths = tenthsOr(value, "excessTenths", "excessVolumeM3");
  t.tripCount = integerLike(value, "tripCount").value_or(0);
  t.activeTripCount = integerLike(value, "activeTripCount").value_or(0);
  t.deliveredTripCount = integerLike(value, "deliveredTripCount").value_or(0);
  deriveVolumes(t);
  return t;
}

// The order of the tests matters: a cancelled or postponed order keeps its status whatever its
// trips did, and any delivery outranks trips under way or planned.
std::string deriveOrderStatus(const std::string& status, const PlanTotals& totals) {
  if (status == "cancelled" || status == "postponed") return status;
  if (totals.deliveredTenths >= 1) {
    // 120 delivered of 300 is partial. So is any delivery when nothing was requested, because
    // there is then no amount to complete.
    const bool short_ = totals.deliveredTenths < totals.requestedTenths || totals.requestedTenths < 1;
    return short_ ? "partially_delivered" : "completed";
  }
  if (totals.inProgressTenths > 0) return "in_progress";
  // The trip count catches active trips without a volume, which leave the sums at 0.
  if (totals.plannedTenths >= 1 || totals.activeTripCount >= 1) return "scheduled";
  // With nothing delivered and no active trip, a status that speaks of progress falls back to
  // scheduled; other statuses pass through unchanged.
  if (status == "in_progress" || status == "partially_delivered" || status == "completed") return "scheduled";
  return status;
}

}  // namespace app
