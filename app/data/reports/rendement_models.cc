/*
 * Turns the JSON answers of the productivity reports into plain value structs. Each reader starts
 * from a default-constructed struct and fills it member by member, so the order of the reads does
 * not matter and no state is shared. The two answer-level readers, for the fleet report and for
 * one driver's detail, walk the lists and hand each record to that record's own reader. A missing
 * measure ends in one of two ways: as 0.0 where the member is a plain number, or as none where the
 * member is optional.
 */
#include "data/reports/rendement_models.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

namespace app {

MixerRendement MixerRendement::fromJson(const fw::Json& object) {
  MixerRendement m;
  m.vehicleId = fw::json::text(object, "vehicleId");
  m.name = fw::json::text(object, "name");
  m.tracked = fw::json::flag(object, "tracked");
  m.daysWorked = fw::json::roundedInt(object, "daysWorked");
  m.doneTrips = fw::json::roundedInt(object, "doneTrips");
  // With value_or a missing volume becomes 0.0, so from here on it cannot be told from a truck
  // that delivered nothing. The same holds for the other plain measures.
  m.deliveredM3 = fw::json::optionalFiniteReal(object, "deliveredM3").value_or(0.0);
  m.km = fw::json::optionalFiniteReal(object, "km").value_or(0.0);
  m.workPerDay = fw::json::optionalFiniteReal(object, "workPerDay").value_or(0.0);
  // Stays optional, unlike the measures above, so that a truck without an index is not taken for
  // one with an index of 0.
  m.workIndex = fw::json::optionalFiniteReal(object, "workIndex");
  m.notCounted = fw::json::roundedInt(object, "notCounted");
  return m;
}

DriverRendement DriverRendement::fromJson(const fw::Json& object) {
  DriverRendement d;
  d.driverId = fw::json::text(object, "driverId");
  d.name = fw::json::text(object, "name");
  d.daysPresent = fw::json::roundedInt(object, "daysPresent");
  d.rotations = fw::json::roundedInt(object, "rotations");
  d.concreteRotations = fw::json::roundedInt(object, "concreteRotations");
  d.otherRotations = fw::json::roundedInt(object, "otherRotations");
  d.tripsWithoutGps = fw::json::roundedInt(object, "tripsWithoutGps");
  d.deliveredM3 = fw::json::optionalFiniteReal(object, "deliveredM3").value_or(0.0);
  d.km = fw::json::optionalFiniteReal(object, "km").value_or(0.0);
  // The optional measures of a driver are left without a fallback; a caller has to test each one
  // before using it.
  d.avgStraightKm = fw::json::optionalFiniteReal(object, "avgStraightKm");
  d.workPerDay = fw::json::optionalFiniteReal(object, "workPerDay").value_or(0.0);
  d.workIndex = fw::json::optionalFiniteReal(object, "workIndex");
  d.driveEfficiency = fw::json::optionalFiniteReal(object, "driveEfficiency");
  d.onTimeDepartures = fw::json::roundedInt(object, "onTimeDepartures");
  d.departuresCounted = fw::json::roundedInt(object, "departuresCounted");
  d.overspeedCount = fw::json::roundedInt(object, "overspeedCount");
  d.maxSpeedKmh = fw::json::optionalFiniteReal(object, "maxSpeedKmh");
  d.harshCount = fw::json::roundedInt(object, "harshCount");
  d.harshCoverage = fw::json::optionalFiniteReal(object, "harshCoverage");
  return d;
}

RendementReport RendementReport::fromJson(const fw::Json& answer) {
  RendementReport r;
  // The record readers are passed as function pointers. DriverRendement::fromJson also reads the
  // subject of a detail, so a change to it shows in both answers.
  r.drivers = fw::json::listOfRecords(answer, "drivers", &DriverRendement::fromJson);
  r.vehicles = fw::json::listOfRecords(answer, "vehicles", &MixerRendement::fromJson);
  // The threshold sits one level down, in "settings". Without that object the read goes to an
  // empty one and gives 0.0, which therefore means an unknown threshold as well.
  r.overspeedKmh =
      fw::json::optionalFiniteReal(fw::json::objectOrEmpty(answer, "settings"), "overspeedKmh").value_or(0.0);
  r.missingPlant = fw::json::flag(answer, "missingPlant");
  r.vehiclesWithoutTracker = fw::json::listOfTexts(answer, "vehiclesWithoutTracker");
  r.failedVehicles = fw::json::listOfTexts(answer, "failedVehicles");
  for (const fw::Json& entry : fw::json::listOfObjects(answer, "unattributed")) {
    // A truck without a name shows a dash in its place.
    const std::string name = fw::json::optionalText(entry, "vehicleName").value_or("—");
    // The name and the count are joined into display text here, and the number is not kept apart.
    // An entry with 3 rotations and no name gives "— (3)".
    r.unattributed.push_back(name + " (" + std::to_string(fw::json::roundedInt(entry, "rotations")) + ")");
  }
  return r;
}

RendementRotation RendementRotation::fromJson(const fw::Json& object) {
  RendementRotation r;
  // This assignment overwrites the member's initial value, so the fallback stands both here and in
  // the struct. The two have to stay equal, as for kind below.
  r.source = fw::json::optionalText(object, "source").value_or("gps");
  r.day = fw::json::text(object, "day");
  r.kind = fw::json::optionalText(object, "kind").value_or("other");
  // An empty string reads as none here, so a caller that finds a value has a name to show.
  r.vehicleName = fw::json::optionalNonEmptyString(object, "vehicleName");
  r.siteName = fw::json::optionalNonEmptyString(object, "siteName");
  r.leftAt = fw::json::optionalNonEmptyString(object, "leftAt");
  r.straightKm = fw::json::optionalFiniteReal(object, "straightKm").value_or(0.0);
  r.km = fw::json::optionalFiniteReal(object, "km").value_or(0.0);
  r.volumeM3 = fw::json::optionalFiniteReal(object, "volumeM3").value_or(0.0);
  // Only the total is taken from the nested "standard" object; without that object the standard
  // time is 0.0.
  r.standardMin = fw::json::optionalFiniteReal(fw::json::objectOrEmpty(object, "standard"), "totalMin").value_or(0.0);
  // The three phases are independent optionals: a phase without a measure stays none and does not
  // count as zero minutes.
  r.driveOutMin = fw::json::optionalFiniteReal(object, "driveOutMin");
  r.onSiteMin = fw::json::optionalFiniteReal(object, "onSiteMin");
  r.driveBackMin = fw::json::optionalFiniteReal(object, "driveBackMin");
  // Without a "destination" object both coordinates stay none. With one they are still read
  // separately, so one may be set without the other, and a caller must test both before placing a
  // point.
  if (const fw::Json* destination = fw::json::objectMember(object, "destination")) {
    r.destinationLatitude = fw::json::optionalFiniteReal(*destination, "latitude");
    r.destinationLongitude = fw::json::optionalFiniteReal(*destination, "longitude");
  }
  r.overspeedCount = fw::json::roundedInt(object, "overspeedCount");
  r.maxSpeedKmh = fw::json::optionalFiniteReal(object, "maxSpeedKmh");
  return r;
}

RendementOverspeed RendementOverspeed::fromJson(const fw::Json& object) {
  RendementOverspeed o;
  o.at = fw::json::text(object, "at");
  o.vehicleName = fw::json::optionalNonEmptyString(object, "vehicleName");
  o.maxSpeedKmh = fw::json::optionalFiniteReal(object, "maxSpeedKmh").value_or(0.0);
  o.durationSec = fw::json::roundedInt(object, "durationSec");
  // Unlike a rotation's destination, a missing coordinate becomes 0.0 here, which looks the same
  // as a real 0.0.
  o.latitude = fw::json::optionalFiniteReal(object, "latitude").value_or(0.0);
  o.longitude = fw::json::optionalFiniteReal(object, "longitude").value_or(0.0);
  return o;
}

RendementDetail RendementDetail::fromJson(const fw::Json& answer) {
  RendementDetail d;
  // Without a "driver" object the member stays none, while the lists below are still read.
  if (const fw::Json* driver = fw::json::objectMember(answer, "driver")) d.driver = DriverRendement::fromJson(*driver);
  d.rotations = fw::json::listOfRecords(answer, "rotations", &RendementRotation::fromJson);
  d.overspeed = fw::json::listOfRecords(answer, "overspeed", &RendementOverspeed::fromJson);
  // The braces fill the members in declaration order, the instant and then the type. Both are
  // strings, so swapping them would still compile.
  for (const fw::Json& event : fw::json::listOfObjects(answer, "harsh"))
    d.harsh.push_back(HarshEvent{fw::json::text(event, "at"), fw::json::text(event, "type")});
  for (const fw::Json& trip : fw::json::listOfObjects(answer, "notCounted")) {
    // The fallbacks nest: a trip with no "siteName" but the "requestNumber" "R7" gets "R7" as its
    // site, and one with neither gets an empty text.
    std::string site =
        fw::json::optionalText(trip, "siteName").value_or(fw::json::optionalText(trip, "requestNumber").value_or(""));
    d.notCounted.push_back(
        NotCountedTrip{fw::json::text(trip, "day"), std::move(site), fw::json::text(trip, "reason")});
  }
  return d;
}

}  // namespace app
