#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_plan.h"
#include "json/json.h"

// The totals of an order that the client computes itself when it composes the plan from
// the offline store: integer sums in tenths of a cubic metre, converted from cubic metres
// once on the way in and back once on the way out; and the status an order shows.
namespace app {

// Aggregates carrying their tenths; in a computed value every volume of the base is its
// tenths divided by 10. Every tenths value is 0 or more.
struct PlanTotals : PlanAggregates {
  std::int64_t requestedTenths = 0;
  std::int64_t deliveredTenths = 0;
  std::int64_t inProgressTenths = 0;
  std::int64_t plannedTenths = 0;
  std::int64_t remainingTenths = 0;
  std::int64_t unallocatedTenths = 0;
  std::int64_t excessTenths = 0;  // has no volume field

  // Sixteen keys in order: the six volumes (reals), the three counts, the seven tenths
  // (integers). Reads back as PlanAggregates and PlanDaySummary too.
  fw::Json toJson() const;
  // Each tenths from its "…Tenths" key when integer-like, else from its "…VolumeM3" key;
  // the counts when integer-like, else 0; the volumes from the tenths. Anything but an
  // object reads as an empty one.
  static PlanTotals fromJson(const fw::Json& value);

  bool operator==(const PlanTotals&) const = default;
};

// The sum of two tenths values of 0 or more, saturating at the 64-bit maximum.
std::int64_t addTenths(std::int64_t a, std::int64_t b);

// Cubic metres to tenths, halves away from zero (12.25 -> 123); 0 for a volume that is
// not finite, negative once rounded, or too large for 64 bits.
std::int64_t planTenths(double volume);

// The tenths that one trip row contributes: for "delivered" its delivered tenths (else
// volume, else planned volume), for any other status its planned tenths (else volume).
std::int64_t tripTenths(const fw::Json& row);

// One walk over the trip rows in order; cancelled trips are skipped. The requested
// tenths are `requestedTenths` when given, else planTenths(requestedVolumeM3). Sums
// saturate at the 64-bit maximum rather than overflow.
PlanTotals computePlanTotals(std::optional<std::int64_t> requestedTenths, const std::vector<fw::Json>& trips,
                             double requestedVolumeM3);

// The status an order shows: the first of six rules that applies to its stored status
// and its totals.
std::string deriveOrderStatus(const std::string& status, const PlanTotals& totals);

}  // namespace app
