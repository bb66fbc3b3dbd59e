#include "data/reports/speed_infractions.h"

#include <json/json_members.h>

#include <algorithm>

#include "data/reports/report_reading.h"

namespace app {

namespace rr = report_reading;

namespace {

fw::Task<SpeedInfractionsReport> parsed(fw::Task<fw::Json> answer) {
  co_return SpeedInfractionsReport::fromJson(co_await std::move(answer));
}

fw::Task<SpeedInfractionsReport> empty() { co_return SpeedInfractionsReport{}; }

template <class T>
std::vector<T> listOf(const fw::Json& answer, std::string_view key) {
  std::vector<T> items;
  for (const fw::Json* object : rr::objects(answer, key)) items.push_back(T::fromJson(*object));
  return items;
}

}  // namespace

SpeedInfraction SpeedInfraction::fromJson(const fw::Json& object) {
  SpeedInfraction s;
  s.at = rr::textOrEmpty(object, "at");
  s.durationSec = rr::intOf(object, "durationSec");
  s.vehicleId = rr::textOrEmpty(object, "vehicleId");
  s.vehicleName = rr::textOrNone(object, "vehicleName");
  s.driverId = rr::textOrNone(object, "driverId");
  s.driverName = rr::textOrNone(object, "driverName");
  s.driverPhone = rr::textOrNone(object, "driverPhone");
  s.maxSpeedKmh = rr::num(object, "maxSpeedKmh");
  s.overKmh = rr::intOf(object, "overKmh");
  s.latitude = rr::num(object, "latitude");
  s.longitude = rr::num(object, "longitude");
  return s;
}

InfractionFacet InfractionFacet::fromJson(const fw::Json& object) {
  // A missing or null id or name reads as the text "null", as the server's writer gives it.
  const auto textOrNull = [&object](std::string_view key) {
    return fw::json::member(object, key) ? rr::textOrEmpty(object, key) : std::string("null");
  };
  return InfractionFacet{textOrNull("id"), textOrNull("name"), rr::intOf(object, "count")};
}

SpeedInfractionsReport SpeedInfractionsReport::fromJson(const fw::Json& answer) {
  SpeedInfractionsReport r;
  r.items = listOf<SpeedInfraction>(answer, "items");
  r.limitKmh = rr::num(answer, "limitKmh");
  r.drivers = listOf<InfractionFacet>(answer, "drivers");
  r.vehicles = listOf<InfractionFacet>(answer, "vehicles");
  r.failedVehicles = rr::strings(answer, "failedVehicles");
  return r;
}

std::vector<SpeedInfraction> InfractionFilter::apply(const std::vector<SpeedInfraction>& items) const {
  std::vector<SpeedInfraction> kept;
  for (const SpeedInfraction& item : items) {
    if (driverId && item.driverId != driverId) continue;
    if (vehicleId && item.vehicleId != *vehicleId) continue;
    if (item.overKmh < minimumOver) continue;
    kept.push_back(item);
  }
  if (fastest)
    std::stable_sort(kept.begin(), kept.end(),
                     [](const SpeedInfraction& a, const SpeedInfraction& b) { return a.maxSpeedKmh > b.maxSpeedKmh; });
  return kept;
}

const fw::FutureProviderFamily<SpeedInfractionsReport, RendementParams> speedInfractionsProvider(
    [](fw::Ref& ref, const RendementParams& params) {
      if (!params.orgId || params.orgId->empty()) return empty();
      return parsed(
          getReport(ref, "/reports/infractions", {{"orgId", *params.orgId}, {"from", params.from}, {"to", params.to}}));
    },
    fw::Lifespan::keepAlive);

}  // namespace app
