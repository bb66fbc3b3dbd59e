/*
 * Parses the trip report's JSON into rows and totals and serves it through a provider keyed by
 * organisation and span. The provider's callback picks one of two tasks: a finished empty report,
 * or a GET whose JSON passes through the online marking and then through loadTrips.
 */
#include "data/reports/trip_report.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <state/family_arg.h>

#include <utility>

#include "base/api/api_provider.h"
#include "data/fleet/truck_label.h"
#include "data/wire/api_fetch.h"
#include "data/wire/online_mark.h"

namespace app {

std::string TripReportRow::displayName() const { return truckLabel(vehicle, plate, vehicleId); }

TripReportRow TripReportRow::fromJson(const fw::Json& object) {
  TripReportRow row;
  row.vehicleId = fw::json::text(object, "vehicleId");
  row.vehicle = fw::json::text(object, "vehicle");
  row.plate = fw::json::optionalNonEmptyString(object, "plate");
  row.count = fw::json::roundedInt(object, "count");
  row.distanceKm = fw::json::optionalFiniteReal(object, "distanceKm").value_or(0.0);
  row.durationMin = fw::json::optionalFiniteReal(object, "durationMin").value_or(0.0);
  row.from = fw::json::text(object, "from");
  row.to = fw::json::text(object, "to");
  return row;
}

TripReport TripReport::fromJson(const fw::Json& answer) {
  TripReport report;
  for (const fw::Json& row : fw::json::listOfObjects(answer, "trips"))
    report.rows.push_back(TripReportRow::fromJson(row));
  // The totals come from the answer and are not summed from the rows, so a skipped row leaves them
  // as they are.
  const fw::Json totals = fw::json::objectOrEmpty(answer, "totals");
  report.vehicles = fw::json::roundedInt(totals, "vehicles");
  report.distanceKm = fw::json::optionalFiniteReal(totals, "distanceKm").value_or(0.0);
  report.durationMin = fw::json::optionalFiniteReal(totals, "durationMin").value_or(0.0);
  return report;
}

namespace {

fw::Task<TripReport> emptyReport() { co_return TripReport{}; }

// Takes the task by value, so the coroutine's frame owns it while waiting; what it throws leaves
// through this task.
fw::Task<TripReport> loadTrips(fw::Task<fw::Json> answer) {
  co_return TripReport::fromJson(co_await std::move(answer));
}

}  // namespace

const fw::FutureProviderFamily<TripReport, ReportParams> tripReportProvider(
    [](fw::Ref& ref, const ReportParams& params) {
      // An absent or empty organisation ends here, before ref.watch, so such a key does not depend
      // on the API provider.
      if (!params.orgId || params.orgId->empty()) return emptyReport();
      fw::HttpRequest request =
          fw::HttpRequest::get("/reports/trips", {{"orgId", *params.orgId}, {"from", params.from}, {"to", params.to}});
      return loadTrips(wire::markingOnline(
          wire::OnlineMark(ref), wire::fetchJson(ref.watch(apiProvider), std::move(request), ref.cancellable())));
    },
    fw::Lifespan::keepAlive);

}  // namespace app

// Hashes the same three fields that the defaulted equality compares, so equal keys hash alike.
std::size_t std::hash<app::ReportParams>::operator()(const app::ReportParams& params) const {
  return fw::hashValues(params.orgId, params.from, params.to);
}
