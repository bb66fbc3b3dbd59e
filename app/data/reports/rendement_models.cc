#include "data/reports/rendement_models.h"

#include <json/json_members.h>

#include "data/reports/report_reading.h"

namespace app {

namespace rr = report_reading;

namespace {

template <class T>
std::vector<T> listOf(const fw::Json& answer, std::string_view key) {
  std::vector<T> items;
  for (const fw::Json* object : rr::objects(answer, key)) items.push_back(T::fromJson(*object));
  return items;
}

// A member's text when it is present and not null; none otherwise.
std::optional<std::string> presentText(const fw::Json& object, std::string_view key) {
  if (!fw::json::member(object, key)) return std::nullopt;
  return rr::textOrEmpty(object, key);
}

}  // namespace

MixerRendement MixerRendement::fromJson(const fw::Json& object) {
  MixerRendement m;
  m.vehicleId = rr::textOrEmpty(object, "vehicleId");
  m.name = rr::textOrEmpty(object, "name");
  m.tracked = rr::trueFlag(object, "tracked");
  m.daysWorked = rr::intOf(object, "daysWorked");
  m.doneTrips = rr::intOf(object, "doneTrips");
  m.deliveredM3 = rr::num(object, "deliveredM3");
  m.km = rr::num(object, "km");
  m.workPerDay = rr::num(object, "workPerDay");
  m.workIndex = rr::numOrNull(object, "workIndex");
  m.notCounted = rr::intOf(object, "notCounted");
  return m;
}

DriverRendement DriverRendement::fromJson(const fw::Json& object) {
  DriverRendement d;
  d.driverId = rr::textOrEmpty(object, "driverId");
  d.name = rr::textOrEmpty(object, "name");
  d.daysPresent = rr::intOf(object, "daysPresent");
  d.rotations = rr::intOf(object, "rotations");
  d.concreteRotations = rr::intOf(object, "concreteRotations");
  d.otherRotations = rr::intOf(object, "otherRotations");
  d.tripsWithoutGps = rr::intOf(object, "tripsWithoutGps");
  d.deliveredM3 = rr::num(object, "deliveredM3");
  d.km = rr::num(object, "km");
  d.avgStraightKm = rr::numOrNull(object, "avgStraightKm");
  d.workPerDay = rr::num(object, "workPerDay");
  d.workIndex = rr::numOrNull(object, "workIndex");
  d.driveEfficiency = rr::numOrNull(object, "driveEfficiency");
  d.onTimeDepartures = rr::intOf(object, "onTimeDepartures");
  d.departuresCounted = rr::intOf(object, "departuresCounted");
  d.overspeedCount = rr::intOf(object, "overspeedCount");
  d.maxSpeedKmh = rr::numOrNull(object, "maxSpeedKmh");
  d.harshCount = rr::intOf(object, "harshCount");
  d.harshCoverage = rr::numOrNull(object, "harshCoverage");
  return d;
}

RendementReport RendementReport::fromJson(const fw::Json& answer) {
  RendementReport r;
  r.drivers = listOf<DriverRendement>(answer, "drivers");
  r.vehicles = listOf<MixerRendement>(answer, "vehicles");
  r.overspeedKmh = rr::num(fw::json::objectOrEmpty(answer, "settings"), "overspeedKmh");
  r.missingPlant = rr::trueFlag(answer, "missingPlant");
  r.vehiclesWithoutTracker = rr::strings(answer, "vehiclesWithoutTracker");
  r.failedVehicles = rr::strings(answer, "failedVehicles");
  for (const fw::Json* entry : rr::objects(answer, "unattributed")) {
    // A truck without a name shows a dash in its place.
    const std::string name = presentText(*entry, "vehicleName").value_or("—");
    r.unattributed.push_back(name + " (" + std::to_string(rr::intOf(*entry, "rotations")) + ")");
  }
  return r;
}

RendementRotation RendementRotation::fromJson(const fw::Json& object) {
  RendementRotation r;
  r.source = presentText(object, "source").value_or("gps");
  r.day = rr::textOrEmpty(object, "day");
  r.kind = presentText(object, "kind").value_or("other");
  r.vehicleName = rr::textOrNone(object, "vehicleName");
  r.siteName = rr::textOrNone(object, "siteName");
  r.leftAt = rr::textOrNone(object, "leftAt");
  r.straightKm = rr::num(object, "straightKm");
  r.km = rr::num(object, "km");
  r.volumeM3 = rr::num(object, "volumeM3");
  r.standardMin = rr::num(fw::json::objectOrEmpty(object, "standard"), "totalMin");
  r.driveOutMin = rr::numOrNull(object, "driveOutMin");
  r.onSiteMin = rr::numOrNull(object, "onSiteMin");
  r.driveBackMin = rr::numOrNull(object, "driveBackMin");
  if (const fw::Json* destination = fw::json::objectMember(object, "destination")) {
    r.destinationLatitude = rr::numOrNull(*destination, "latitude");
    r.destinationLongitude = rr::numOrNull(*destination, "longitude");
  }
  r.overspeedCount = rr::intOf(object, "overspeedCount");
  r.maxSpeedKmh = rr::numOrNull(object, "maxSpeedKmh");
  return r;
}

RendementOverspeed RendementOverspeed::fromJson(const fw::Json& object) {
  RendementOverspeed o;
  o.at = rr::textOrEmpty(object, "at");
  o.vehicleName = rr::textOrNone(object, "vehicleName");
  o.maxSpeedKmh = rr::num(object, "maxSpeedKmh");
  o.durationSec = rr::intOf(object, "durationSec");
  o.latitude = rr::num(object, "latitude");
  o.longitude = rr::num(object, "longitude");
  return o;
}

RendementDetail RendementDetail::fromJson(const fw::Json& answer) {
  RendementDetail d;
  if (const fw::Json* driver = fw::json::objectMember(answer, "driver")) d.driver = DriverRendement::fromJson(*driver);
  d.rotations = listOf<RendementRotation>(answer, "rotations");
  d.overspeed = listOf<RendementOverspeed>(answer, "overspeed");
  for (const fw::Json* event : rr::objects(answer, "harsh"))
    d.harsh.push_back(HarshEvent{rr::textOrEmpty(*event, "at"), rr::textOrEmpty(*event, "type")});
  for (const fw::Json* trip : rr::objects(answer, "notCounted")) {
    std::string site = presentText(*trip, "siteName").value_or(presentText(*trip, "requestNumber").value_or(""));
    d.notCounted.push_back(NotCountedTrip{rr::textOrEmpty(*trip, "day"), std::move(site),
                                          rr::textOrEmpty(*trip, "reason")});
  }
  return d;
}

}  // namespace app
