#include "data/reports/trip_report.h"

#include <http/http_request.h>
#include <json/json_members.h>
#include <state/family_arg.h>

#include <utility>

#include "base/api/api_provider.h"
#include "data/fleet/truck_label.h"
#include "data/reports/report_reading.h"
#include "data/wire/api_fetch.h"
#include "data/wire/online_mark.h"

namespace app {

namespace rr = report_reading;

std::string TripReportRow::displayName() const { return truckLabel(vehicle, plate, vehicleId); }

TripReportRow TripReportRow::fromJson(const fw::Json& object) {
  TripReportRow row;
  row.vehicleId = rr::textOrEmpty(object, "vehicleId");
  row.vehicle = rr::textOrEmpty(object, "vehicle");
  row.plate = rr::textOrNone(object, "plate");
  row.count = rr::intOf(object, "count");
  row.distanceKm = rr::num(object, "distanceKm");
  row.durationMin = rr::num(object, "durationMin");
  row.from = rr::textOrEmpty(object, "from");
  row.to = rr::textOrEmpty(object, "to");
  return row;
}

TripReport TripReport::fromJson(const fw::Json& answer) {
  TripReport report;
  for (const fw::Json* row : rr::objects(answer, "trips")) report.rows.push_back(TripReportRow::fromJson(*row));
  const fw::Json totals = fw::json::objectOrEmpty(answer, "totals");
  report.vehicles = rr::intOf(totals, "vehicles");
  report.distanceKm = rr::num(totals, "distanceKm");
  report.durationMin = rr::num(totals, "durationMin");
  return report;
}

namespace {

fw::Task<TripReport> emptyReport() { co_return TripReport{}; }

fw::Task<TripReport> loadTrips(fw::Task<fw::Json> answer) { co_return TripReport::fromJson(co_await std::move(answer)); }

}  // namespace

const fw::FutureProviderFamily<TripReport, ReportParams> tripReportProvider(
    [](fw::Ref& ref, const ReportParams& params) {
      if (!params.orgId || params.orgId->empty()) return emptyReport();
      fw::HttpRequest request =
          fw::HttpRequest::get("/reports/trips", {{"orgId", *params.orgId}, {"from", params.from}, {"to", params.to}});
      return loadTrips(wire::markingOnline(wire::OnlineMark(ref),
                                           wire::fetchJson(ref.watch(apiProvider), std::move(request),
                                                           ref.cancellable())));
    },
    fw::Lifespan::keepAlive);

}  // namespace app

std::size_t std::hash<app::ReportParams>::operator()(const app::ReportParams& params) const {
  return fw::hashValues(params.orgId, params.from, params.to);
}
