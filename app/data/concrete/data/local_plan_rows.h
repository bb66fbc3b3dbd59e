#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/plan_keys.h"
#include "data/concrete/domain/plan_totals.h"
#include "json/json.h"

// The day plan and one order as the local-first repository composes them from rows of
// the offline store (composed rows: the server's JSON shape with their relations), with
// the totals and shown status computed here. Pure: no store, no request.
namespace app {

// An order row's totals over its trip rows: its "requestedTenths" when integer-like,
// else its "requestedVolumeM3".
PlanTotals totalsOf(const fw::Json& order, const std::vector<fw::Json>& trips);
// Trip rows by "tripNumber" ascending (0 when it is not a number), stable.
void sortByTripNumber(std::vector<fw::Json>& trips);
// The order row as shown: its derived status and its totals as "aggregates".
fw::Json shownRow(fw::Json order, const PlanTotals& totals);

// The day of `request.date` (its customer filter plays no part): the orders whose
// delivery date begins with the day, with their derived status and totals, those whose
// shown status differs from a named status filter left out, sorted by plansBefore; the
// trips of the kept orders, order by order as the store gave them, each order's by
// number; the summary of daySummary.
PlanDay composePlanDay(const std::vector<fw::Json>& orderRows, const std::vector<fw::Json>& tripRows,
                       const std::optional<std::vector<fw::Json>>& vehicles, const PlanDayRequest& request);

// The order of the day's orders: delivery day ascending, then priority descending
// ("urgent" before "normal", none last), then an order with a start time before one
// without, two start times ascending. True when `a` comes before `b`.
bool plansBefore(const fw::Json& a, const fw::Json& b);

// The day's summary over the kept order rows (derived status, totals as "aggregates"),
// their trips and the vehicle rows (none when that scope is not ready).
PlanDaySummary daySummary(const std::vector<fw::Json>& orders, const std::vector<fw::Json>& trips,
                          const std::optional<std::vector<fw::Json>>& vehicles);

// The mixes shown: without `includeInactive`, those whose "isActive" is false left out;
// by code, then name.
std::vector<fw::Json> filterMixes(std::vector<fw::Json> rows, bool includeInactive);
// Every customer, by name.
std::vector<fw::Json> filterCustomers(std::vector<fw::Json> rows);

}  // namespace app
