/*
 * Reads the report of speed infractions and narrows its list for display. The provider fetches
 * through the same getReport and the same key as the productivity reports, then parses the answer
 * into infractions, facets and the speed limit. Filtering is a separate step on the parsed items
 * and sends no request.
 */
#include "data/reports/speed_infractions.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <algorithm>

namespace app {

namespace {

fw::Task<SpeedInfractionsReport> parsed(fw::Task<fw::Json> answer) {
  co_return SpeedInfractionsReport::fromJson(co_await std::move(answer));
}

// The report for a missing organisation is default-constructed and does not pass through fromJson.
fw::Task<SpeedInfractionsReport> empty() { co_return SpeedInfractionsReport{}; }

}  // namespace

SpeedInfraction SpeedInfraction::fromJson(const fw::Json& object) {
  SpeedInfraction s;
  s.at = fw::json::text(object, "at");
  s.durationSec = fw::json::roundedInt(object, "durationSec");
  s.vehicleId = fw::json::text(object, "vehicleId");
  // The vehicle's name and the driver's members are none when missing or empty, while the
  // vehicle's id falls back to plain text; the filter below relies on that difference.
  s.vehicleName = fw::json::optionalNonEmptyString(object, "vehicleName");
  s.driverId = fw::json::optionalNonEmptyString(object, "driverId");
  s.driverName = fw::json::optionalNonEmptyString(object, "driverName");
  s.driverPhone = fw::json::optionalNonEmptyString(object, "driverPhone");
  s.maxSpeedKmh = fw::json::optionalFiniteReal(object, "maxSpeedKmh").value_or(0.0);
  s.overKmh = fw::json::roundedInt(object, "overKmh");
  // A missing coordinate becomes 0.0 and can no longer be told from a real one.
  s.latitude = fw::json::optionalFiniteReal(object, "latitude").value_or(0.0);
  s.longitude = fw::json::optionalFiniteReal(object, "longitude").value_or(0.0);
  return s;
}

InfractionFacet InfractionFacet::fromJson(const fw::Json& object) {
  // A missing or null id or name reads as the text "null", as the server's writer gives it.
  return InfractionFacet{fw::json::text(object, "id", "null"), fw::json::text(object, "name", "null"),
                         fw::json::roundedInt(object, "count")};
}

SpeedInfractionsReport SpeedInfractionsReport::fromJson(const fw::Json& answer) {
  SpeedInfractionsReport r;
  r.items = fw::json::listOfRecords(answer, "items", &SpeedInfraction::fromJson);
  r.limitKmh = fw::json::optionalFiniteReal(answer, "limitKmh").value_or(0.0);
  r.drivers = fw::json::listOfRecords(answer, "drivers", &InfractionFacet::fromJson);
  r.vehicles = fw::json::listOfRecords(answer, "vehicles", &InfractionFacet::fromJson);
  r.failedVehicles = fw::json::listOfTexts(answer, "failedVehicles");
  return r;
}

// Works on a copy and leaves the given list untouched. An item has to pass each condition that is
// set.
std::vector<SpeedInfraction> InfractionFilter::apply(const std::vector<SpeedInfraction>& items) const {
  std::vector<SpeedInfraction> kept;
  for (const SpeedInfraction& item : items) {
    // Compares two optionals, so once a driver is chosen, an infraction without a driver is
    // dropped too.
    if (driverId && item.driverId != driverId) continue;
    if (vehicleId && item.vehicleId != *vehicleId) continue;
    // The minimum itself is kept: with a minimum of 10, an excess of 9 goes and one of 10 stays.
    if (item.overKmh < minimumOver) continue;
    kept.push_back(item);
  }
  // Highest speed first. The sort is stable, so items of equal speed keep the order they came in;
  // without this option the whole list does.
  if (fastest)
    std::stable_sort(kept.begin(), kept.end(),
                     [](const SpeedInfraction& a, const SpeedInfraction& b) { return a.maxSpeedKmh > b.maxSpeedKmh; });
  return kept;
}

const fw::FutureProviderFamily<SpeedInfractionsReport, RendementParams> speedInfractionsProvider(
    [](fw::Ref& ref, const RendementParams& params) {
      // Both a missing and an empty organisation end here, before the optional is dereferenced for
      // the query.
      if (!params.orgId || params.orgId->empty()) return empty();
      return parsed(
          getReport(ref, "/reports/infractions", {{"orgId", *params.orgId}, {"from", params.from}, {"to", params.to}}));
    },
    fw::Lifespan::keepAlive);

}  // namespace app
