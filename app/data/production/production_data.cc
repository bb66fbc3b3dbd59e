/*
 * Converts the server's production answers into plain values that the board and its rules read.
 * ProductionDay::fromJson is the root: it walks the answer once and hands each order, trip and
 * material to that type's own reader, and a trip passes its estimate, durations and time limit
 * further down. calendarFromJson reads a separate answer. The readers share no state and return
 * new values. Which helper fetches a nested object matters: nullableObjectOrEmpty throws on a
 * value of the wrong kind, while objectOrEmpty carries on with an empty object.
 */
#include "data/production/production_data.h"

#include <json/format_error.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include <string_view>

#include "base/time/json_instant.h"

namespace app {

// Accepts a value of any kind, so callers need not check it first. A phase without a number stays
// none and not 0, which lets any() tell "unknown" from "zero minutes".
Durations Durations::fromJson(const fw::Json& value) {
  Durations durations;
  if (!value.is_object()) return durations;
  durations.atPlantMin = fw::json::optionalTruncatedNumber(value, "atPlantMin");
  durations.travelMin = fw::json::optionalTruncatedNumber(value, "travelMin");
  durations.onSiteMin = fw::json::optionalTruncatedNumber(value, "onSiteMin");
  durations.cycleMin = fw::json::optionalTruncatedNumber(value, "cycleMin");
  return durations;
}

BoardOrder BoardOrder::fromJson(const fw::Json& value) {
  BoardOrder order;
  order.id = fw::json::text(value, "id");
  order.requestNumber = fw::json::text(value, "requestNumber");
  order.customer = fw::json::text(value, "customer");
  // A missing status becomes "scheduled", which awaitsApproval does not count as waiting.
  order.status = fw::json::text(value, "status", "scheduled");
  const fw::Json mix = fw::json::nullableObjectOrEmpty(value, "mix", "order ");
  // An empty id becomes none, so users of mixId have one absent form to test; mixCode keeps "" for
  // the same case.
  order.mixId = fw::json::optionalNonEmptyString(mix, "id");
  order.mixCode = fw::json::text(mix, "code");
  order.site = fw::json::optionalNonEmptyString(value, "site");
  order.requestedVolumeM3 = fw::json::number(value, "requestedVolumeM3");
  order.plannedM3 = fw::json::number(value, "plannedM3");
  order.deliveredM3 = fw::json::number(value, "deliveredM3");
  order.trips = fw::json::truncatedNumber(value, "trips");
  // Openness is the server's own flag and is not derived from the status. offersOrderActions needs
  // both, so an order can be open and still show no actions.
  order.isOpen = fw::json::flag(value, "isOpen");
  order.firstAt = utcInstant(value, "firstAt");
  return order;
}

// The match is exact, and "confirmed" still counts as waiting: an open order in that state gets no
// split until its status changes.
bool BoardOrder::awaitsApproval() const {
  return status == "pending" || status == "submitted" || status == "confirmed";
}

BoardEta BoardEta::fromJson(const fw::Json& value) {
  BoardEta eta;
  // These fallbacks equal the member defaults, so an estimate read from an empty object matches a
  // newly made one.
  eta.state = fw::json::text(value, "state", "scheduled");
  eta.basis = fw::json::text(value, "basis", "none");
  eta.etaAt = utcInstant(value, "etaAt");
  eta.minutes = fw::json::optionalTruncatedNumber(value, "minutes");
  eta.departsAt = utcInstant(value, "departsAt");
  return eta;
}

BoardTrip BoardTrip::fromJson(const fw::Json& value) {
  BoardTrip trip;
  trip.id = fw::json::text(value, "id");
  trip.tripNumber = fw::json::truncatedNumber(value, "tripNumber");
  trip.orderId = fw::json::text(value, "orderId");
  trip.status = fw::json::text(value, "status", "planned");
  const std::optional<double> delivered = fw::json::optionalNumber(value, "deliveredVolumeM3");
  // The presence of a delivered volume decides, not its size: delivered 0 with planned 8 gives 0,
  // and planned 8 alone gives 8.
  trip.volumeM3 = delivered ? *delivered : fw::json::number(value, "plannedVolumeM3");
  trip.customer = fw::json::text(value, "customer");
  trip.mixCode = fw::json::text(fw::json::nullableObjectOrEmpty(value, "mix", "trip "), "code");
  trip.siteName = fw::json::optionalNonEmptyString(fw::json::nullableObjectOrEmpty(value, "site", "trip "), "name");
  trip.scheduledAt = utcInstant(value, "scheduledAt");
  trip.deliveryNoteNumber = fw::json::optionalNonEmptyString(value, "deliveryNoteNumber");
  const fw::Json vehicle = fw::json::objectOrEmpty(value, "vehicle");
  trip.vehicleName = fw::json::optionalNonEmptyString(vehicle, "name");
  trip.vehiclePlate = fw::json::optionalNonEmptyString(vehicle, "plate");
  trip.driver = fw::json::optionalNonEmptyString(value, "driver");
  // Without a position the empty object leaves all four fields none. Latitude and longitude are
  // read independently, so one can be present without the other and both need testing before use.
  const fw::Json gps = fw::json::objectOrEmpty(value, "gps");
  trip.latitude = fw::json::optionalNumber(gps, "latitude");
  trip.longitude = fw::json::optionalNumber(gps, "longitude");
  trip.speedKmh = fw::json::optionalNumber(gps, "speedKmh");
  trip.fixAt = utcInstant(gps, "fixAt");
  // The estimate stays none unless there is an object to read. Durations below may be handed a
  // value of any kind, because its reader makes that test itself.
  if (const fw::Json* eta = fw::json::objectMember(value, "eta")) trip.eta = BoardEta::fromJson(*eta);
  if (const fw::Json* durations = fw::json::member(value, "durations"))
    trip.durations = Durations::fromJson(*durations);
  trip.releaseStatus = fw::json::optionalNonEmptyString(value, "releaseStatus");
  trip.held = fw::json::flag(value, "held");
  if (const fw::Json* limit = fw::json::member(value, "timeLimit")) trip.timeLimit = TimeLimitState::fromJson(*limit);
  // This comes from the trip's own "mixId" and not from "mix"."id", which is where an order's
  // mixId is read.
  trip.mixId = fw::json::optionalNonEmptyString(value, "mixId");
  trip.divertedFrom = fw::json::optionalNonEmptyString(fw::json::nullableObjectOrEmpty(value, "divertedFrom", "trip "),
                                                       "requestNumber");
  return trip;
}

// A planned trip is outside this set, which is why offersDivert tests "planned" separately. A new
// status that means loaded concrete must be added here, or such trips lose the diversion.
bool BoardTrip::inDrum() const {
  return status == "loading" || status == "loaded" || status == "in_transit" || status == "arrived";
}

BoardMaterial BoardMaterial::fromJson(const fw::Json& value) {
  BoardMaterial material;
  material.id = fw::json::text(value, "id");
  material.name = fw::json::text(value, "name");
  material.unit = fw::json::text(value, "unit");
  material.capacity = fw::json::number(value, "capacity");
  material.level = fw::json::number(value, "level");
  material.needToday = fw::json::number(value, "needToday");
  material.shortBy = fw::json::number(value, "shortBy");
  material.lowThreshold = fw::json::optionalNumber(value, "lowThreshold");
  return material;
}

ProductionDay ProductionDay::fromJson(const fw::Json& value) {
  ProductionDay day;
  // Returning here keeps a null answer from reaching the stricter reads below.
  if (!value.is_object()) return day;
  day.timezone =
      fw::json::text(fw::json::nullableObjectOrEmpty(value, "organization", ""), "timezone", "Africa/Algiers");
  // A missing or mistyped "totals" reads as an empty object, so the day still loads; "trucks"
  // below is treated alike.
  const fw::Json totals = fw::json::objectOrEmpty(value, "totals");
  day.totals.volumeM3 = fw::json::number(totals, "volumeM3");
  day.totals.sites = fw::json::truncatedNumber(totals, "sites");
  day.totals.trips = fw::json::truncatedNumber(totals, "trips");
  day.totals.tripsDelivered = fw::json::truncatedNumber(totals, "tripsDelivered");
  day.totals.deliveredM3 = fw::json::number(totals, "deliveredM3");
  day.totals.cementNeedT = fw::json::number(totals, "cementNeedT");
  const fw::Json trucks = fw::json::objectOrEmpty(value, "trucks");
  day.trucks.atPlant = fw::json::truncatedNumber(trucks, "atPlant");
  day.trucks.onRoad = fw::json::truncatedNumber(trucks, "onRoad");
  day.trucks.onSite = fw::json::truncatedNumber(trucks, "onSite");
  if (const fw::Json* averages = fw::json::member(value, "averages")) day.averages = Durations::fromJson(*averages);
  // The entries keep the server's order. An exception from one order's or trip's reader leaves
  // this method too, so no partly filled day is returned.
  for (const fw::Json& order : fw::json::listOfObjects(value, "orders"))
    day.orders.push_back(BoardOrder::fromJson(order));
  for (const fw::Json& trip : fw::json::listOfObjects(value, "trips")) day.trips.push_back(BoardTrip::fromJson(trip));
  for (const fw::Json& material : fw::json::listOfObjects(value, "materials"))
    day.materials.push_back(BoardMaterial::fromJson(material));
  // Kept as a named local because `warnings` below points into it. Without "quality" both lists
  // stay empty.
  const fw::Json quality = fw::json::nullableObjectOrEmpty(value, "quality", "");
  for (const fw::Json& mix : fw::json::listOfObjects(quality, "heldMixes"))
    day.heldMixes.push_back(HeldMix::fromJson(mix));
  if (const fw::Json* warnings = fw::json::member(quality, "calibrationWarnings"))
    day.calibrationWarnings = CalibrationWarning::listOf(*warnings);
  return day;
}

// Two entries for one date with volumes 12 and 15 leave 15. The map sorts by the day text, and for
// "yyyy-MM-dd" that is also calendar order.
std::map<std::string, CalendarDay> calendarFromJson(const fw::Json& value) {
  std::map<std::string, CalendarDay> days;
  for (const fw::Json& entry : fw::json::listOfObjects(value, "days"))
    days[fw::json::text(entry, "date")] = CalendarDay{fw::json::number(entry, "volumeM3")};
  return days;
}

}  // namespace app
