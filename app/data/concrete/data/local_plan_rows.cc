/*
 * Turns stored order, trip and vehicle rows into the plan of one day, working on JSON rows until
 * the last step. Each order passes through totalsOf and shownRow, which write the derived status
 * and the totals back into the row; the status filter, plansBefore and daySummary then read that
 * row. The typed records are built only after the sort.
 */
#include "data/concrete/data/local_plan_rows.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace app {

PlanTotals totalsOf(const fw::Json& order, const std::vector<fw::Json>& trips) {
  // The tenths stay optional, so a row without them can be told apart from one that asks for zero.
  return computePlanTotals(fw::json::optionalTruncatedNumber(order, "requestedTenths"), trips,
                           fw::json::number(order, "requestedVolumeM3"));
}

void sortByTripNumber(std::vector<fw::Json>& trips) {
  std::stable_sort(trips.begin(), trips.end(), [](const fw::Json& a, const fw::Json& b) {
    // Trips numbered 0, 0 and 2 keep the store's order for the two zeros, which come first.
    return fw::json::truncatedNumber(a, "tripNumber") < fw::json::truncatedNumber(b, "tripNumber");
  });
}

fw::Json shownRow(fw::Json order, const PlanTotals& totals) {
  // The stored status is read before it is overwritten. Calling this again on its own result would
  // derive from the shown status instead of the stored one.
  order["status"] = deriveOrderStatus(fw::json::text(order, "status", "pending"), totals);
  order["aggregates"] = totals.toJson();
  return order;
}

PlanDay composePlanDay(const std::vector<fw::Json>& orderRows, const std::vector<fw::Json>& tripRows,
                       const std::optional<std::vector<fw::Json>>& vehicles, const PlanDayRequest& request) {
  // Grouping first lets each order find its trips by one lookup. Trips without an order id are
  // dropped, so they can't attach to an order whose own id is empty.
  std::map<std::string, std::vector<fw::Json>> tripsByOrder;
  for (const fw::Json& trip : tripRows) {
    std::string orderId = fw::json::text(trip, "requestId");
    if (!orderId.empty()) tripsByOrder[std::move(orderId)].push_back(trip);
  }
  std::vector<fw::Json> dayOrders;
  std::vector<fw::Json> dayTrips;
  for (const fw::Json& order : orderRows) {
    const std::string deliveryDate = fw::json::text(order, "deliveryDate");
    // "2025-03-04T06:30:00Z" matches the request date "2025-03-04"; a text shorter than ten
    // characters never matches.
    if (deliveryDate.size() < 10 || deliveryDate.compare(0, 10, request.date) != 0) continue;
    // An order without trips gets an empty list here. The list is a copy, so moving its rows out
    // below leaves the map intact.
    std::vector<fw::Json> trips = tripsByOrder[fw::json::text(order, "id")];
    sortByTripNumber(trips);
    fw::Json shown = shownRow(order, totalsOf(order, trips));
    // The filter has to follow shownRow, since it compares the derived status. Skipping here also
    // keeps the order's trips out of the day and its summary.
    if (request.status && !request.status->empty() && fw::json::text(shown, "status") != *request.status) continue;
    dayOrders.push_back(std::move(shown));
    for (fw::Json& trip : trips) dayTrips.push_back(std::move(trip));
  }
  std::stable_sort(dayOrders.begin(), dayOrders.end(), plansBefore);
  PlanDay day;
  for (const fw::Json& order : dayOrders) day.orders.push_back(ConcreteOrder::fromJson(order));
  for (const fw::Json& trip : dayTrips) day.trips.push_back(ConcreteTrip::fromJson(trip));
  day.summary = daySummary(dayOrders, dayTrips, vehicles);
  return day;
}

bool plansBefore(const fw::Json& a, const fw::Json& b) {
  const std::string dayA = fw::json::text(a, "deliveryDate");
  const std::string dayB = fw::json::text(b, "deliveryDate");
  if (dayA != dayB) return dayA < dayB;
  const std::string priorityA = fw::json::text(a, "priority");
  const std::string priorityB = fw::json::text(b, "priority");
  if (priorityA != priorityB) return priorityA > priorityB;
  const std::string startA = fw::json::text(a, "requestedStartAt");
  const std::string startB = fw::json::text(b, "requestedStartAt");
  // Exactly one start is missing here, so the order that has one goes first. When both are
  // missing, the last comparison is false both ways and the stable sort keeps their order.
  if (startA.empty() != startB.empty()) return !startA.empty();
  return startA < startB;
}

PlanDaySummary daySummary(const std::vector<fw::Json>& orders, const std::vector<fw::Json>& trips,
                          const std::optional<std::vector<fw::Json>>& vehicles) {
  // Volumes are summed as whole tenths and divided once at the end, so no rounding error builds
  // up: 75 and 80 tenths give 155, shown as 15.5.
  PlanTotals sums;
  PlanDaySummary summary;
  for (const fw::Json& order : orders) {
    const PlanTotals totals = PlanTotals::fromJson(fw::json::objectOrEmpty(order, "aggregates"));
    // Delivered amounts are added before the cancelled check, because concrete already delivered
    // still counts. A cancelled order with 90 tenths requested and 60 delivered adds 6.0 to the
    // delivered volume and nothing to the requested one.
    sums.deliveredTenths = addTenths(sums.deliveredTenths, totals.deliveredTenths);
    sums.deliveredTripCount += totals.deliveredTripCount;
    if (fw::json::text(order, "status") == "cancelled") continue;
    sums.requestedTenths = addTenths(sums.requestedTenths, totals.requestedTenths);
    sums.inProgressTenths = addTenths(sums.inProgressTenths, totals.inProgressTenths);
    sums.plannedTenths = addTenths(sums.plannedTenths, totals.plannedTenths);
    sums.remainingTenths = addTenths(sums.remainingTenths, totals.remainingTenths);
    sums.unallocatedTenths = addTenths(sums.unallocatedTenths, totals.unallocatedTenths);
    sums.activeTripCount += totals.activeTripCount;
    ++summary.requestCount;
    if (fw::json::flag(order, "pumpRequired")) ++summary.pumpRequiredCount;
  }
  // A set counts a truck once however many trips it makes; cancelled trips don't count towards it.
  std::set<std::string> trucks;
  for (const fw::Json& trip : trips) {
    std::string vehicleId = fw::json::text(trip, "vehicleId");
    if (!vehicleId.empty() && fw::json::text(trip, "status") != "cancelled") trucks.insert(std::move(vehicleId));
  }
  summary.assignedTruckCount = static_cast<std::int64_t>(trucks.size());
  // Without vehicle rows the loop runs over an empty list and the available count stays 0.
  for (const fw::Json& vehicle : vehicles.value_or(std::vector<fw::Json>{})) {
    const std::string status = fw::json::text(vehicle, "operationalStatus");
    // Only these three statuses exclude a vehicle, so one with a missing or unfamiliar status
    // counts as available.
    if (status != "maintenance" && status != "breakdown" && status != "out_of_service") ++summary.availableTruckCount;
  }
  summary.requestedVolumeM3 = static_cast<double>(sums.requestedTenths) / 10.0;
  summary.deliveredVolumeM3 = static_cast<double>(sums.deliveredTenths) / 10.0;
  summary.inProgressVolumeM3 = static_cast<double>(sums.inProgressTenths) / 10.0;
  summary.plannedVolumeM3 = static_cast<double>(sums.plannedTenths) / 10.0;
  summary.remainingVolumeM3 = static_cast<double>(sums.remainingTenths) / 10.0;
  summary.unallocatedVolumeM3 = static_cast<double>(sums.unallocatedTenths) / 10.0;
  summary.activeTripCount = sums.activeTripCount;
  summary.deliveredTripCount = sums.deliveredTripCount;
  return summary;
}

std::vector<fw::Json> filterMixes(std::vector<fw::Json> rows, bool includeInactive) {
  // The flag is compared with false rather than negated, so a mix without "isActive" stays in the
  // list, as NamedRef::fromJson also takes it to be active.
  if (!includeInactive)
    std::erase_if(rows, [](const fw::Json& row) { return fw::json::optionalFlag(row, "isActive") == false; });
  std::stable_sort(rows.begin(), rows.end(), [](const fw::Json& a, const fw::Json& b) {
    const std::string codeA = fw::json::text(a, "code");
    const std::string codeB = fw::json::text(b, "code");
    if (codeA != codeB) return codeA < codeB;
    return fw::json::text(a, "name") < fw::json::text(b, "name");
  });
  return rows;
}

std::vector<fw::Json> filterCustomers(std::vector<fw::Json> rows) {
  // Names compare byte by byte, so "Zeta" comes before "alfa".
  std::stable_sort(rows.begin(), rows.end(), [](const fw::Json& a, const fw::Json& b) {
    return fw::json::text(a, "name") < fw::json::text(b, "name");
  });
  return rows;
}

}  // namespace app
