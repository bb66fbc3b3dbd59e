/*
 * Serves the concrete planning routes of the demonstration backend from one in-memory day of
 * orders, trips, mixes, customers and sites, held as JSON rows. addConcreteDay creates and seeds
 * the day, then registers handlers that share it, so a write through one route shows in the next
 * read through another. An order's delivered, planned and remaining volumes are counted again from
 * the trips whenever the order is shown. A changed trip joins a log under a growing cursor and is
 * announced on the realtime sockets, after which changesSince gives the rows past a client's
 * cursor. The functions at the end open the same rows to the backend's other parts and fall back
 * to empty or fixed answers until a day exists.
 */
#include "demo_concrete.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "demo_common.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// Precise to the second: the milliseconds are a fixed ".000", which gives the same shape as the
// times ConcreteDay::at builds.
std::string nowUtc() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", std::gmtime(&now));
  return text;
}

// The day's data and everything written to it since the backend started.
struct ConcreteDay {
  // Stamped on the seeded and created rows and named in each realtime frame.
  std::string orgId;
  // Set once by addConcreteDay: a backend that runs past midnight keeps this day for its default
  // plan and its note numbers.
  std::string day;  // "yyyy-MM-dd"
  // Rows hold the ids of their customer, mix and site; shownOrder embeds the names in a copy.
  Json orders = Json::array();
  Json trips = Json::array();
  Json mixes = Json::array();
  Json customers = Json::array();
  Json sites = Json::array();
  // The counters start clear of the seeded ids: orders go on after ord-104, and trips start at 10,
  // past trip-3.
  int nextOrder = 105;
  int nextTrip = 10;
  int nextCustomer = 10;
  // Consumed by noteNumber, one for each number given out.
  int nextNote = 1;
  // The trips changed since the first synchronisation, each with the cursor of its change.
  std::vector<std::pair<long, Json>> changes;
  // The cursor of the latest change. It is 1 while the log is empty, so the first change gets 2
  // and a client holding 1 receives it.
  long cursor = 1;
  // Empty until addConcreteDay sets it, hence the check in recordTripChange.
  std::function<void(const std::string&)> announce;  // to every realtime socket

  // The day is the organisation's local date but the time is read as UTC: at("09:00:00") is 10:00
  // on a clock in Algiers.
  std::string at(const char* time) const { return day + "T" + time + ".000Z"; }
};

// A trip the server changed: its row joins the change log under a new cursor, and the open
// realtime sockets are told, so that the clients synchronise at once.
void recordTripChange(ConcreteDay& d, const Json& trip) {
  // The log keeps a copy of the row as it is now, so finish the edit, version included, before
  // recording. A trip changed twice has two entries, oldest first, and a client that applies them
  // in order ends on the latest.
  d.changes.emplace_back(++d.cursor, trip);
  // The frame carries the cursor and not the row. It goes out after the log entry is in place, so
  // a client that synchronises at once finds the change.
  if (d.announce) d.announce(Json{{"type", "change"}, {"orgId", d.orgId}, {"cursor", std::to_string(d.cursor)}}.dump());
}

// Null until addConcreteDay runs, so the functions after it check it first. The route handlers
// hold their own pointer to the same day.
std::shared_ptr<ConcreteDay> shared;

// Takes the id as JSON so that a missing or null one simply finds nothing. The pointer leads into
// the list and holds only until rows are added to or removed from it.
const Json* namedRef(const Json& list, const Json& id) {
  if (!id.is_string()) return nullptr;
  for (const Json& row : list)
    if (row.value("id", "") == id.get<std::string>()) return &row;
  return nullptr;
}

// A delivery date as the server stores it: a day becomes its midnight in UTC.
void normaliseDay(Json& order) {
  const auto it = order.find("deliveryDate");
  // Ten characters is the length of a bare "yyyy-MM-dd". A full time, a null or a missing date
  // stays as it is, so a second pass over the same order changes nothing.
  if (it != order.end() && it->is_string() && it->get<std::string>().size() == 10)
    *it = it->get<std::string>() + "T00:00:00.000Z";
}

// A row without a version counts as version 1 and so becomes 2.
void bumpVersion(Json& row) { row["version"] = row.value("version", 1) + 1; }

// Gives 0 for a member that is missing, null or not a number, where Json::value would throw on a
// null or a text.
double number(const Json& row, const char* key) {
  const auto it = row.find(key);
  return it != row.end() && it->is_number() ? it->get<double>() : 0.0;
}

// One decimal, halves away from zero: 7.25 becomes 7.3.
double rounded(double m3) { return std::round(m3 * 10.0) / 10.0; }

// The order's volumes as the server counts them from its trips.
Json aggregatesOf(const ConcreteDay& data, const Json& order) {
  const std::string id = order.value("id", "");
  double delivered = 0, inProgress = 0, planned = 0;
  int trips = 0, active = 0, deliveredTrips = 0;
  for (const Json& trip : data.trips) {
    if (trip.value("requestId", "") != id) continue;
    const std::string status = trip.value("status", "planned");
    // A cancelled trip gives its volume back: it enters neither the volumes nor the trip counts,
    // so the order's unallocated volume grows again.
    if (status == "cancelled") continue;
    ++trips;
    if (status == "delivered") {
      // What was really delivered counts; the planned volume stands in only when the trip has no
      // delivered one.
      delivered +=
          trip.contains("deliveredVolumeM3") ? number(trip, "deliveredVolumeM3") : number(trip, "plannedVolumeM3");
      ++deliveredTrips;
    } else if (status == "planned") {
      planned += number(trip, "plannedVolumeM3");
      ++active;
    } else {
      // Any status other than cancelled, delivered or planned lands here, so "arrived", or a state
      // the clients introduce later, counts as in progress.
      inProgress += number(trip, "plannedVolumeM3");
      ++active;
    }
  }
  const double requested = number(order, "requestedVolumeM3");
  // Delivering more than was ordered leaves 0 and not a negative volume. For the seeded ord-102,
  // 24 requested less 6 delivered leaves 18; taking off the 6 on site and the 6 planned leaves 6
  // unallocated.
  const double remaining = std::max(0.0, requested - delivered);
  // Rounding comes last, so the differences are worked out on the exact sums.
  return {{"requestedVolumeM3", rounded(requested)},
          {"deliveredVolumeM3", rounded(delivered)},
          {"inProgressVolumeM3", rounded(inProgress)},
          {"plannedVolumeM3", rounded(planned)},
          {"remainingVolumeM3", rounded(remaining)},
          {"unallocatedVolumeM3", rounded(std::max(0.0, remaining - inProgress - planned))},
          {"tripCount", trips},
          {"activeTripCount", active},
          {"deliveredTripCount", deliveredTrips}};
}

// An order as the REST answers carry it: its references embedded and its volumes.
Json shownOrder(const ConcreteDay& data, Json order) {
  // The order is a copy, so nothing embedded here is written to the stored row. An id that is
  // missing or not listed, such as cust-archived on ord-104, adds no reference.
  if (const Json* customer = namedRef(data.customers, order.value("customerId", Json())))
    order["customer"] = {{"id", (*customer)["id"]}, {"name", (*customer)["name"]}};
  if (const Json* mix = namedRef(data.mixes, order.value("mixId", Json())))
    order["mix"] = {{"id", (*mix)["id"]}, {"code", (*mix)["code"]}, {"name", (*mix)["name"]}};
  if (const Json* site = namedRef(data.sites, order.value("constructionSiteId", Json())))
    order["constructionSite"] = {{"id", (*site)["id"]}, {"name", (*site)["name"]}};
  // Set after the row's own members, so volumes that a client sent back inside an order are
  // replaced by a fresh count.
  order["aggregates"] = aggregatesOf(data, order);
  return order;
}

// Copies in stored order, cancelled trips included: changing the result does not change the day.
Json tripsOf(const ConcreteDay& data, const std::string& orderId) {
  Json trips = Json::array();
  for (const Json& trip : data.trips)
    if (trip.value("requestId", "") == orderId) trips.push_back(trip);
  return trips;
}

Json orderDetail(const ConcreteDay& data, const Json& order) {
  const Json shown = shownOrder(data, order);
  // The volumes stand both inside the request and beside it, taken from the single count made by
  // shownOrder.
  return {{"request", shown}, {"trips", tripsOf(data, order.value("id", ""))}, {"aggregates", shown["aggregates"]}};
}

// The volumes are counted from data.trips, so a new or edited trip must already be stored there
// when this is called. A trip whose order is not listed gets an empty object.
Json tripAnswer(const ConcreteDay& data, const Json& trip) {
  Json aggregates = Json::object();
  for (const Json& order : data.orders)
    if (order.value("id", "") == trip.value("requestId", "")) aggregates = aggregatesOf(data, order);
  return {{"trip", trip}, {"aggregates", aggregates}};
}

Json planDay(const ConcreteDay& data, const RecordedRequest& request) {
  // Without a "date" the plan is that of the backend's own day; without a "status" no order is
  // left out for its state.
  const std::string date = request.queryValue("date").value_or(data.day);
  const std::string status = request.queryValue("status").value_or("");
  Json orders = Json::array();
  Json trips = Json::array();
  double requested = 0, delivered = 0, inProgress = 0, planned = 0, remaining = 0, unallocated = 0;
  for (const Json& order : data.orders) {
    // The first ten characters are the day, so the time part of a delivery date does not matter.
    if (order.value("deliveryDate", "").compare(0, 10, date) != 0) continue;
    if (!status.empty() && order.value("status", "") != status) continue;
    Json shown = shownOrder(data, order);
    // The totals add the volumes as each order shows them, already rounded, so the summary agrees
    // with the rows. An order delivered or allocated beyond its volume adds 0 to the last two sums
    // and does not reduce what the others still need.
    requested += number(shown["aggregates"], "requestedVolumeM3");
    delivered += number(shown["aggregates"], "deliveredVolumeM3");
    inProgress += number(shown["aggregates"], "inProgressVolumeM3");
    planned += number(shown["aggregates"], "plannedVolumeM3");
    remaining += number(shown["aggregates"], "remainingVolumeM3");
    unallocated += number(shown["aggregates"], "unallocatedVolumeM3");
    // Cancelled trips are listed here too, although the volumes above leave them out.
    for (const Json& trip : tripsOf(data, order.value("id", ""))) trips.push_back(trip);
    // Moved last, since the sums above still read its volumes.
    orders.push_back(std::move(shown));
  }
  // Rounded again because sums of decimals drift. The seeded day gives 7.5 + 24 + 9 + 4 = 44.5
  // requested, 6 delivered, 6 in progress, 6 planned, 38.5 remaining and 26.5 unallocated.
  Json summary = {{"requestedVolumeM3", rounded(requested)},
                  {"deliveredVolumeM3", rounded(delivered)},
                  {"inProgressVolumeM3", rounded(inProgress)},
                  {"plannedVolumeM3", rounded(planned)},
                  {"remainingVolumeM3", rounded(remaining)},
                  {"unallocatedVolumeM3", rounded(unallocated)},
                  {"requestCount", orders.size()}};
  return {{"requests", orders}, {"trips", trips}, {"summary", summary}};
}

// The seed: four orders of today, three trips, four mixes (one retired), three customers
// and six construction sites (one closed, one without a pin).
void seed(ConcreteDay& d) {
  // The same form that normaliseDay gives to a bare day, so seeded and created orders compare
  // alike in planDay.
  const std::string midnight = d.day + "T00:00:00.000Z";
  // Works on its own copy of the row and returns it stamped. Version 1 is the starting point that
  // bumpVersion raises.
  auto withOrg = [&d](Json row) {
    row["organizationId"] = d.orgId;
    row["version"] = 1;
    return row;
  };
  d.mixes = {withOrg({{"id", "mix-c25"},
                      {"code", "C25/30"},
                      {"name", "Béton C25/30 S3"},
                      {"strengthClass", "C25/30"},
                      {"slumpMm", 120},
                      {"maxDischargeMinutes", 90},
                      {"isActive", true}}),
             withOrg({{"id", "mix-c30"},
                      {"code", "C30/37"},
                      {"name", "Béton C30/37 S4"},
                      {"strengthClass", "C30/37"},
                      {"slumpMm", 160},
                      {"maxDischargeMinutes", 90},
                      {"isActive", true}}),
             withOrg({{"id", "mix-c35"},
                      {"code", "C35/45"},
                      {"name", "Béton C35/45 pompable"},
                      {"strengthClass", "C35/45"},
                      {"slumpMm", 180},
                      {"maxDischargeMinutes", 90},
                      {"isActive", true}}),
             withOrg({{"id", "mix-c20"},
                      {"code", "C20/25"},
                      {"name", "Béton C20/25 (retiré)"},
                      {"strengthClass", "C20/25"},
                      {"slumpMm", 100},
                      {"isActive", false}})};
  // The request counts are fixed figures of the seed, not a count of d.orders: Batimex shows 14
  // while one seeded order is its own.
  d.customers = {withOrg({{"id", "cust-batimex"},
                          {"name", "SARL Batimex"},
                          {"phone", "+213550100200"},
                          {"taxId", "001216098765432"},
                          {"_count", {{"requests", 14}}}}),
                 withOrg({{"id", "cust-hamdi"},
                          {"name", "ETB Hamdi Frères"},
                          {"phone", "+213661300400"},
                          {"_count", {{"requests", 3}}}}),
                 withOrg({{"id", "cust-cosider"},
                          {"name", "Cosider Construction"},
                          {"phone", "+213770500600"},
                          {"_count", {{"requests", 0}}}})};
  d.sites = {withOrg({{"id", "site-bez"},
                      {"name", "Tour Bab Ezzouar"},
                      {"customerId", "cust-batimex"},
                      {"address", "Bab Ezzouar, Alger"},
                      {"status", "active"},
                      {"latitude", 36.72},
                      {"longitude", 3.18}}),
             withOrg({{"id", "site-cheraga"},
                      {"name", "Villa Chéraga"},
                      {"customerId", "cust-hamdi"},
                      {"address", "Chéraga, Alger"},
                      {"status", "active"},
                      {"latitude", 36.76},
                      {"longitude", 2.95}}),
             withOrg({{"id", "site-depot"},
                      {"name", "Dépôt central"},
                      {"status", "active"},
                      {"latitude", 36.70},
                      {"longitude", 3.05}}),
             withOrg({{"id", "site-birtouta"},
                      {"name", "Lycée Birtouta"},
                      {"customerId", "cust-cosider"},
                      {"reference", "LB-2026-07"},
                      {"address", "Route de Tessala, Birtouta"},
                      {"contactName", "Yacine Larbi"},
                      {"contactPhone", "+213770880011"},
                      {"requestedVolumeM3", 1400},
                      {"status", "active"},
                      {"latitude", 36.64},
                      {"longitude", 2.99}}),
             // No pin yet: the statistics map counts it apart.
             withOrg({{"id", "site-husseindey"},
                      {"name", "Immeuble Hussein Dey"},
                      {"customerId", "cust-hamdi"},
                      {"address", "Rue de Tripoli, Hussein Dey"},
                      {"status", "active"}}),
             withOrg({{"id", "site-zeralda"},
                      {"name", "Résidence Zéralda"},
                      {"customerId", "cust-batimex"},
                      {"address", "Zéralda"},
                      {"status", "inactive"},
                      {"notes", "Gros œuvre terminé"},
                      {"latitude", 36.71},
                      {"longitude", 2.84}})};
  // Reaches site-bez by its position, so a site inserted before it in the list would take these
  // contact details.
  d.sites[0]["contactName"] = "Omar Batimex";
  d.sites[0]["contactPhone"] = "+213550100201";
  d.sites[0]["requestedVolumeM3"] = 2600;
  // The two scheduled orders already carry the confirmed date and window start that an approval
  // can set; the two pending ones have none.
  d.orders = {// 7.5 m³, to edit.
              withOrg({{"id", "ord-101"},
                       {"requestNumber", "CR-0101"},
                       {"status", "scheduled"},
                       {"requestedVolumeM3", 7.5},
                       {"deliveryDate", midnight},
                       {"customerId", "cust-batimex"},
                       {"mixId", "mix-c25"},
                       {"constructionSiteId", "site-bez"},
                       {"priority", "normal"},
                       {"pumpRequired", false},
                       {"instructions", "Accès par la rue nord"},
                       {"requestedStartAt", d.at("09:00:00")},
                       {"confirmedDate", midnight},
                       {"confirmedWindowStart", d.at("09:00:00")}}),
              // 24 m³ with three trips of 6 (planned, on site, delivered): 6 m³ left to
              // allocate.
              withOrg({{"id", "ord-102"},
                       {"requestNumber", "CR-0102"},
                       {"status", "scheduled"},
                       {"requestedVolumeM3", 24},
                       {"deliveryDate", midnight},
                       {"customerId", "cust-hamdi"},
                       {"mixId", "mix-c30"},
                       {"constructionSiteId", "site-cheraga"},
                       {"priority", "normal"},
                       {"pumpRequired", true},
                       {"pumpVehicleId", "v2"},
                       {"requestedStartAt", d.at("08:00:00")},
                       {"confirmedDate", midnight},
                       {"confirmedWindowStart", d.at("08:00:00")}}),
              // Waiting for a decision, asked for 06:30 UTC.
              withOrg({{"id", "ord-103"},
                       {"requestNumber", "CR-0103"},
                       {"status", "pending"},
                       {"requestedVolumeM3", 9},
                       {"deliveryDate", midnight},
                       {"customerId", "cust-cosider"},
                       {"mixId", "mix-c25"},
                       {"priority", "urgent"},
                       {"pumpRequired", false},
                       {"requestedStartAt", d.at("06:30:00")}}),
              // Its customer is no longer listed, so no customer reference comes with it; no start.
              withOrg({{"id", "ord-104"},
                       {"requestNumber", "CR-0104"},
                       {"status", "pending"},
                       {"requestedVolumeM3", 4},
                       {"deliveryDate", midnight},
                       {"customerId", "cust-archived"},
                       {"mixId", "mix-c30"},
                       {"constructionSiteId", "site-depot"},
                       {"priority", "normal"},
                       {"pumpRequired", false}})};
  // Seeded directly and not through recordTripChange, so the change log starts empty. The vehicle
  // and driver ids are those trucks() produces: v1, v8 and v15.
  d.trips = {withOrg({{"id", "trip-1"},
                      {"requestId", "ord-102"},
                      {"tripNumber", 1},
                      {"status", "planned"},
                      {"plannedVolumeM3", 6},
                      {"vehicleId", "v1"},
                      {"driverId", "d1"},
                      {"mixId", "mix-c30"},
                      {"scheduledAt", d.at("08:00:00")},
                      {"notes", "Première rotation"}}),
             // On site for 104 minutes of its 90: the server refuses its confirmation
             // without a reason for placing the concrete anyway.
             withOrg({{"id", "trip-2"},
                      {"requestId", "ord-102"},
                      {"tripNumber", 2},
                      {"status", "arrived"},
                      {"plannedVolumeM3", 6},
                      {"vehicleId", "v8"},
                      {"driverId", "d8"},
                      {"mixId", "mix-c30"},
                      {"deliveryNoteNumber", "BL-0102-2"},
                      {"scheduledAt", d.at("06:30:00")},
                      {"timeLimit", {{"limitMinutes", 90}, {"elapsedMinutes", 104.6}, {"exceeded", true}}}}),
             // Delivered already: its outcome is recorded from its menu.
             withOrg({{"id", "trip-3"},
                      {"requestId", "ord-102"},
                      {"tripNumber", 3},
                      {"status", "delivered"},
                      {"plannedVolumeM3", 6},
                      {"deliveredVolumeM3", 6},
                      {"vehicleId", "v15"},
                      {"driverId", "d15"},
                      {"mixId", "mix-c30"},
                      {"deliveryNoteNumber", "BL-0102-3"},
                      {"scheduledAt", d.at("05:30:00")},
                      {"deliveredAt", d.at("07:10:00")}})};
}

// Each call uses up a number, so call it only for a note that is really issued. The first of the
// day is "BL-", the eight digits of the day and "-0001"; past 9999 the last part simply grows a
// digit.
std::string noteNumber(ConcreteDay& d) {
  std::string day = d.day;
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  char text[48];
  std::snprintf(text, sizeof text, "BL-%s-%04d", day.c_str(), d.nextNote++);
  return text;
}

// A trip moved to its next state ("to", or "status" as the board sends it): a trip that
// leaves "planned" takes the delivery note number it is sent with, else the day's next;
// a delivered one its planned volume unless it has its own.
void stepTrip(ConcreteDay& d, Json& trip, const Json& body) {
  // "to" wins over "status"; with neither, the trip keeps the state it has.
  const std::string to = body.value("to", body.value("status", trip.value("status", "planned")));
  trip["status"] = to;
  // A number once given stays: trip-1 stepped to "arrived" without one takes the day's next and
  // keeps it when it is later stepped to "delivered". noteNumber runs only when the body brings no
  // number, so none is used up needlessly.
  if (to != "planned" && !trip.contains("deliveryNoteNumber"))
    trip["deliveryNoteNumber"] = body.contains("deliveryNoteNumber") ? body["deliveryNoteNumber"] : Json(noteNumber(d));
  if (to == "delivered") {
    // A volume already recorded on the trip is kept, unlike in confirmTrip.
    if (!trip.contains("deliveredVolumeM3")) trip["deliveredVolumeM3"] = trip.value("plannedVolumeM3", 0.0);
    trip["deliveredAt"] = isoAgo(0);
  }
}

// A delivery confirmed: refused over the discharge time limit unless the confirmation
// says why the concrete is placed anyway; none once it is confirmed.
std::optional<LoopbackReply> confirmTrip(Json& trip, const Json& body) {
  // A trip without a time limit reads as an empty object, hence as not exceeded.
  const Json limit = trip.value("timeLimit", Json::object());
  const std::string reason = body.value("timeLimitOverrideReason", "");
  // Checked before anything is written, so a refused trip stays as it was. The seeded trip-2, at
  // 104.6 minutes of 90, is answered 409 until the body gives a reason.
  if (limit.value("exceeded", false) && reason.empty())
    return LoopbackReply::json(409, Json{{"error", "time_limit_exceeded"},
                                         {"limitMinutes", limit.value("limitMinutes", 90)},
                                         {"elapsedMinutes", limit.value("elapsedMinutes", 0.0)}}
                                        .dump());
  trip["status"] = "delivered";
  // The volume in the confirmation wins, else the planned one; a delivered volume already on the
  // trip is replaced.
  trip["deliveredVolumeM3"] = body.value("deliveredVolumeM3", trip.value("plannedVolumeM3", 0.0));
  trip["deliveredAt"] = isoAgo(0);
  // Creates the "timeLimit" member when the trip has none, so the reason is kept even if no limit
  // applied.
  if (!reason.empty()) trip["timeLimit"]["overrideReason"] = reason;
  if (body.contains("notes")) trip["notes"] = body["notes"];
  // An empty result means confirmed: the caller goes on to raise the version and record the
  // change.
  return std::nullopt;
}

// The mixers and pumps of the fleet demo, as the planning pickers list them.
Json trucks(const RecordedRequest&) {
  Json list = Json::array();
  // Steps of 7 give five mixers: v1, v8, v15, v22 and v29. For i = 7 the row is v8, "Malaxeur 2",
  // with the plate 10259-17-16. Seeded trips and the fleet answers use the same ids, so a new step
  // has to be carried over there.
  for (int i = 0; i < 30; i += 7) {
    const std::string n = std::to_string(i + 1);
    Json truck = {{"id", "v" + n},
                  {"name", "Malaxeur " + std::to_string(i / 7 + 1)},
                  {"plate", std::to_string(10000 + i * 37) + "-1" + std::to_string(i % 10) + "-16"},
                  {"capacityM3", 8},
                  {"operationalStatus", "active"},
                  {"availability", i == 0 ? "busy" : "available"},
                  {"tripsToday", i == 0 ? 1 : 0},
                  {"volumeToday", i == 0 ? 6 : 0}};
    // Leaves v8 without a usual driver, since 7 % 4 is 3; the other four have the driver of their
    // own number.
    if (i % 4 != 3) truck["driver"] = {{"id", "d" + n}, {"name", "Driver " + n}};
    // Agrees with the seeded trip-1 on v1. These figures are fixed and do not follow later changes
    // to the trips.
    if (i == 0) truck["busyWithTripNumber"] = 1;
    list.push_back(std::move(truck));
  }
  return {{"trucks", list}};
}

Json pumps(const RecordedRequest& request) {
  // The seeded ord-102 has pump v2, the first row below (i = 1); for another order no pump is
  // marked as its own.
  const bool onOrder = request.queryValue("orderId").value_or("") == "ord-102";
  Json list = Json::array();
  // Starts one after the mixers, so the pumps are v2, v9, v16, v23 and v30 and no id is in both
  // lists.
  for (int i = 1; i < 30; i += 7) {
    Json pump = {{"id", "v" + std::to_string(i + 1)},
                 {"name", "Pompe " + std::to_string(i / 7 + 1)},
                 {"plate", std::to_string(10000 + i * 37) + "-1" + std::to_string(i % 10) + "-16"},
                 {"boomMeters", 36 + i},
                 {"operationalStatus", "active"},
                 {"availability", "available"},
                 {"onThisOrder", onOrder && i == 1}};
    list.push_back(std::move(pump));
  }
  return {{"pumps", list}};
}

// Where the mixers and pumps are now, as the plan's fleet card reads it.
Json fleetAvailability(const ConcreteDay& d) {
  Json vehicles = Json::array();
  // One state for each of the loop's five turns (i = 0, 7, 14, 21, 28); a longer loop needs more
  // entries here, or states[n] reads past the end.
  const char* states[] = {"busy", "available", "at_site", "available", "no_gps"};
  for (int i = 0, n = 0; i < 30; i += 7, ++n) {
    Json mixer = {{"id", "v" + std::to_string(i + 1)},
                  {"name", "Malaxeur " + std::to_string(n + 1)},
                  {"kind", "mixer"},
                  {"state", states[n]}};
    // The mixer in "no_gps" has no position time. The details below follow the same table by
    // index: the busy one has its trip, one available one its place, the other its next trip.
    if (n != 4) mixer["fixAt"] = nowUtc();
    if (n == 0) mixer["trip"] = {{"requestNumber", "CR-0102"}, {"site", "Villa Chéraga"}};
    if (n == 1) mixer["place"] = {{"name", "Centrale Rouiba"}};
    if (n == 3) mixer["nextTrip"] = {{"at", d.at("10:00:00")}, {"site", "Tour Bab Ezzouar"}};
    vehicles.push_back(std::move(mixer));
  }
  vehicles.push_back(
      {{"id", "v2"}, {"name", "Pompe 1"}, {"kind", "pump"}, {"state", "available"}, {"fixAt", nowUtc()}});
  // Written by hand, so it must be kept in step with the states above: two mixers available, one
  // each busy, on site and without GPS, and the single pump.
  return {{"summary",
           {{"mixers", {{"available", 2}, {"busy", 1}, {"at_site", 1}, {"no_gps", 1}}}, {"pumps", {{"available", 1}}}}},
          {"vehicles", vehicles}};
}

// What keeps a driver or a truck from going out: one driver's licence and one truck's
// insurance have run out; a planner may override.
Json dispatchReadiness(const ConcreteDay& d) {
  // Keyed by driver and vehicle id, each with a list of reasons: d15 drives the seeded trip-3, v22
  // is the fourth mixer. Json::array is spelled out because bare nested braces may be read as an
  // object.
  return {{"drivers",
           {{"d15", Json::array({{{"code", "license_expired"},
                                  {"message", "Driving licence expired"},
                                  {"detail", {{"expiresAt", d.day + "T00:00:00.000Z"}}}}})}}},
          {"vehicles",
           {{"v22", Json::array({{{"code", "insurance_expired"},
                                  {"message", "Insurance expired"},
                                  {"detail", {{"expiresAt", d.day + "T00:00:00.000Z"}}}}})}}},
          {"canOverride", true}};
}

// Folds one byte at a time, which serves plain Latin letters: "hamdi" finds "ETB Hamdi Frères". An
// accented letter takes two bytes in UTF-8 and has to be typed in its own case. The cast to
// unsigned char is needed because tolower is undefined for negative values.
bool containsFolded(const std::string& text, const std::string& part) {
  auto fold = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  return fold(text).find(fold(part)) != std::string::npos;
}

// The path's segments after `prefix` ("/api/v1/concrete-requests/ord-1/trips" gives
// {"ord-1", "trips"}).
LoopbackReply answer(const Json& body) { return LoopbackReply::json(200, body.dump()); }
// A final answer, unlike notMine, with which a handler leaves the request to another part of the
// backend.
LoopbackReply notFound() { return LoopbackReply::json(404, R"({"error":"not_found","message":"Not found"})"); }

LoopbackReply createOrder(ConcreteDay& d, const RecordedRequest& request) {
  Json order = bodyOf(request);
  // number() gives 0 for a missing or non-numeric volume, so those are refused together with zero
  // and negative ones. No order number is used up by a refusal.
  if (!order.contains("customerId") || !order.contains("mixId") || number(order, "requestedVolumeM3") <= 0)
    return LoopbackReply::json(400, R"({"error":"validation","message":"Customer, mix and volume are required"})");
  order.erase("orgId");
  normaliseDay(order);
  // One number serves both names: the first new order is "ord-105" with "CR-0105".
  const std::string n = std::to_string(d.nextOrder++);
  // Set after the body was taken over, so an id, a number, a status or a version sent by the
  // client is overwritten.
  order["id"] = "ord-" + n;
  order["requestNumber"] = "CR-0" + n;
  order["organizationId"] = d.orgId;
  order["status"] = "pending";
  order["version"] = 1;
  order["createdAt"] = nowUtc();
  // Orders do not join the change log, which holds trips only; clients see the new one when they
  // read the plan again.
  d.orders.push_back(order);
  return answer({{"request", shownOrder(d, order)}});
}

LoopbackReply onOrder(ConcreteDay& d, const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> segments = segmentsAfter(request.path, api + "/concrete-requests/");
  if (segments.empty()) return notFound();
  // Points into d.orders and stays valid throughout, because no branch below adds or removes an
  // order.
  Json* order = findById(d.orders, segments[0]);
  if (!order) return LoopbackReply::notMine();  // the plant's board (demo_production.cc) may know it;
  const std::string action = segments.size() > 1 ? segments[1] : "";
  const Json body = bodyOf(request);
  if (request.method == "GET" && action.empty()) return answer(orderDetail(d, *order));
  if (request.method == "PATCH" && action.empty()) {
    // Merges member by member: what the body leaves out stays, and a null is stored as null. The
    // id is protected because trips refer to the order by it.
    for (const auto& [key, value] : body.items())
      if (key != "id" && key != "orgId") (*order)[key] = value;
    // Runs after the merge, since the body may have brought a bare day.
    normaliseDay(*order);
    bumpVersion(*order);
    return answer({{"request", shownOrder(d, *order)}});
  }
  if (request.method == "POST" && action == "approve") {
    (*order)["status"] = "scheduled";
    // Only what the approval sends is written; a confirmed date or window already on the order
    // otherwise stays.
    for (const char* key : {"confirmedDate", "confirmedWindowStart", "confirmedWindowEnd"})
      if (body.contains(key)) (*order)[key] = body[key];
    bumpVersion(*order);
    return answer({{"request", shownOrder(d, *order)}});
  }
  if (request.method == "POST" && action == "cancel") {
    (*order)["status"] = "cancelled";
    // Only the order changes: its trips keep their own status and still count in its volumes.
    if (body.contains("reason")) (*order)["cancelReason"] = body["reason"];
    bumpVersion(*order);
    return answer({{"request", shownOrder(d, *order)}});
  }
  if (request.method == "POST" && action == "trips") {
    Json trip = body;
    // These members say how to treat the request and do not describe the trip, so they are dropped
    // before the row is stored.
    for (const char* key : {"acceptOverCapacity", "acceptOverAllocation", "dispatchOverride"}) trip.erase(key);
    // One above the highest number on this order, cancelled trips included, so a number is not
    // given twice: ord-102 with trips 1 to 3 gets 4, an order without trips gets 1. The name hides
    // the function number() in this block.
    int number = 1;
    for (const Json& other : d.trips)
      if (other.value("requestId", "") == segments[0]) number = std::max(number, other.value("tripNumber", 0) + 1);
    // The ids and the trip number are set after the body, so they override what the client sent; a
    // status it sent is kept.
    trip["id"] = "trip-" + std::to_string(d.nextTrip++);
    trip["organizationId"] = d.orgId;
    trip["requestId"] = segments[0];
    trip["tripNumber"] = number;
    if (!trip.contains("status")) trip["status"] = "planned";
    trip["version"] = 1;
    // Stored before the answer is built, since tripAnswer counts from d.trips: another planned 6
    // m³ on ord-102 brings its unallocated volume from 6 to 0.
    d.trips.push_back(trip);
    recordTripChange(d, trip);
    return answer(tripAnswer(d, trip));
  }
  if (request.method == "GET" && action == "history")
    return answer({{"history", Json::array()}, {"audit", Json::array()}});
  if (action == "split") return LoopbackReply::notMine();  // the board's (demo_board.cc)
  return notFound();
}

// A trip's delivery note as the plant prints it: the order, customer, mix, site and truck it names.
Json deliveryNoteOf(const ConcreteDay& d, const Json& trip) {
  // Taken through shownOrder because the customer, mix and site of the note are the references it
  // embeds. With no such order, they come out as empty objects.
  Json order = Json::object();
  for (const Json& row : d.orders)
    if (row.value("id", "") == trip.value("requestId", "")) order = shownOrder(d, row);
  const std::string vehicle = trip.value("vehicleId", "");
  double cumulated = 0;
  int total = 0;
  for (const Json& other : tripsOf(d, trip.value("requestId", ""))) {
    ++total;
    // Adds the planned volumes up to and including this rotation: trip-2 of ord-102 reads 12 of 24
    // m³, rotation 2 of 3. Cancelled trips are counted as well, as tripsOf keeps them.
    if (other.value("tripNumber", 0) <= trip.value("tripNumber", 0)) cumulated += number(other, "plannedVolumeM3");
  }
  // The driver's and the truck's names come from the vehicle id without its first letter: "v8"
  // gives "Driver 8" and "M8". The test for an empty id matters, since substr(1) on an empty text
  // throws.
  Json note = {{"id", trip.value("id", "")},
               {"status", trip.value("status", "planned")},
               {"date", trip.value("scheduledAt", "")},
               {"scheduledAt", trip.value("scheduledAt", "")},
               {"deliveryNoteNumber", trip.value("deliveryNoteNumber", "")},
               {"volumeM3", trip.value("plannedVolumeM3", 0.0)},
               {"cumulatedM3", cumulated},
               {"orderedM3", order.value("requestedVolumeM3", 0.0)},
               {"rotation", {{"index", trip.value("tripNumber", 1)}, {"total", total}}},
               {"mixId", trip.value("mixId", "")},
               {"driverId", trip.value("driverId", "")},
               {"vehicleId", vehicle},
               {"driver", "Driver " + vehicle.substr(vehicle.empty() ? 0 : 1)},
               {"vehicle", {{"id", vehicle}, {"name", "M" + vehicle.substr(vehicle.empty() ? 0 : 1)}}},
               {"order", order},
               {"customer", order.value("customer", Json::object())},
               {"mix", order.value("mix", Json::object())},
               {"site", order.value("constructionSite", Json::object())},
               {"plant", {{"name", "Centrale de Baba Ali"}, {"timezone", "Africa/Algiers"}}}};
  return note;
}

// Reads, refusals and actions of other parts return early; the branches that change the trip run
// on to the shared end, which raises the version, records the change and answers.
LoopbackReply onTrip(ConcreteDay& d, const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> segments = segmentsAfter(request.path, api + "/concrete-trips/");
  if (segments.empty()) return notFound();
  Json* trip = findById(d.trips, segments[0]);
  if (!trip) return LoopbackReply::notMine();  // the plant's board (demo_production.cc) may know it;
  const std::string action = segments.size() > 1 ? segments[1] : "";
  const Json body = bodyOf(request);
  if (request.method == "GET" && action == "history")
    return answer({{"history", Json::array()}, {"audit", Json::array()}});
  if (request.method == "GET" && action == "delivery-note") return answer({{"deliveryNote", deliveryNoteOf(d, *trip)}});
  if (request.method == "GET" && action == "media") return answer({{"media", Json::array()}});
  if (request.method == "PATCH" && action.empty()) {
    // A plain merge: a status set this way skips stepTrip, so it brings no delivery note number
    // and no delivery time.
    for (const auto& [key, value] : body.items())
      if (key != "id" && key != "acceptOverCapacity" && key != "acceptOverAllocation") (*trip)[key] = value;
  } else if (request.method == "POST" && action == "status") {
    stepTrip(d, *trip, body);
  } else if (request.method == "POST" && action == "cancel") {
    (*trip)["status"] = "cancelled";
    if (body.contains("reason")) (*trip)["cancelReason"] = body["reason"];
  } else if (request.method == "POST" && action == "confirm") {
    // A refusal returns before the shared end, so neither the version nor the change log moves.
    if (std::optional<LoopbackReply> refused = confirmTrip(*trip, body)) return *refused;
  } else if (action == "outcome" || action == "release" || action == "batch-record" || action == "batch-weights") {
    return LoopbackReply::notMine();  // the lab's (demo_lab.cc)
  } else if (action == "divert") {
    return LoopbackReply::notMine();  // the board's (demo_board.cc)
  } else {
    return notFound();
  }
  // Raised before recording, because the log copies the row and clients would otherwise receive
  // the old version.
  bumpVersion(*trip);
  recordTripChange(d, *trip);
  return answer(tripAnswer(d, *trip));
}

// Retired mixes are only left out of this list: shownOrder searches them all, so an order for one
// still shows its name.
Json mixesAnswer(const ConcreteDay& d, const RecordedRequest& request) {
  const bool all = request.queryValue("includeInactive").value_or("") == "true";
  Json list = Json::array();
  for (const Json& mix : d.mixes)
    if (all || mix.value("isActive", true)) list.push_back(mix);
  return {{"mixes", list}};
}

// The search looks at the name alone and accepts any part of it, whatever the case of plain
// letters; an empty search lists all customers.
Json customersAnswer(const ConcreteDay& d, const RecordedRequest& request) {
  const std::string search = request.queryValue("search").value_or("");
  Json list = Json::array();
  for (const Json& customer : d.customers)
    if (search.empty() || containsFolded(customer.value("name", ""), search)) list.push_back(customer);
  return {{"customers", list}};
}

// Only an empty or missing name is refused. "confirmDuplicate" belongs to the request and is not
// stored, and no comparison with existing names is made here.
LoopbackReply createCustomer(ConcreteDay& d, const RecordedRequest& request) {
  Json customer = bodyOf(request);
  const std::string name = customer.value("name", "");
  if (name.empty()) return LoopbackReply::json(400, R"({"error":"validation","message":"A name is required"})");
  customer.erase("orgId");
  customer.erase("confirmDuplicate");
  // The first one created is "cust-10". As with orders, the fields set here override those of the
  // body.
  customer["id"] = "cust-" + std::to_string(d.nextCustomer++);
  customer["organizationId"] = d.orgId;
  customer["version"] = 1;
  customer["_count"] = {{"requests", 0}};
  d.customers.push_back(customer);
  return answer({{"customer", customer}});
}

}  // namespace

void addConcreteDay(LoopbackServer& server, const std::string& api, const std::string& orgId) {
  // A second call starts a fresh day for the functions below, while handlers registered earlier
  // keep the day they captured.
  shared = std::make_shared<ConcreteDay>();
  shared->orgId = orgId;
  shared->day = localToday();
  seed(*shared);
  // Holds the server by reference, so the server must outlive any use of the day that records a
  // trip change.
  shared->announce = [&server](const std::string& frame) { server.sendWebSocketText(frame); };
  std::shared_ptr<ConcreteDay> d = shared;
  server.on("GET", api + "/concrete-requests", [d](const RecordedRequest& request) {
    // A customer's history is the plant's (demo_production.cc).
    if (request.queryValue("customerId")) return LoopbackReply::notMine();
    return answer(planDay(*d, request));
  });
  server.on("POST", api + "/concrete-requests",
            [d](const RecordedRequest& request) { return createOrder(*d, request); });
  // Registered for every method; onOrder itself sorts them out. The prefix is captured by value
  // because the handlers outlive this call.
  server.on("*", api + "/concrete-requests/*",
            [d, api](const RecordedRequest& request) { return onOrder(*d, request, api); });
  server.on("*", api + "/concrete-trips/*",
            [d, api](const RecordedRequest& request) { return onTrip(*d, request, api); });
  server.on("GET", api + "/concrete-mixes",
            [d](const RecordedRequest& request) { return answer(mixesAnswer(*d, request)); });
  server.on("GET", api + "/customers",
            [d](const RecordedRequest& request) { return answer(customersAnswer(*d, request)); });
  server.on("POST", api + "/customers", [d](const RecordedRequest& request) { return createCustomer(*d, request); });
  server.on("GET", api + "/construction-sites", [d](const RecordedRequest& request) {
    const std::string asked = request.queryValue("offset").value_or("0");
    // A text that is not a number reads as 0, the first page. There is no page size: offset 4
    // gives the last two of the six seeded sites, and one past the end gives an empty page beside
    // the full total.
    const std::size_t offset = std::strtoul(asked.c_str(), nullptr, 10);
    Json page = Json::array();
    for (std::size_t i = offset; i < d->sites.size(); ++i) page.push_back(d->sites[i]);
    return answer({{"sites", page}, {"total", d->sites.size()}});
  });
  server.on("GET", api + "/concrete-trucks", [](const RecordedRequest& request) { return answer(trucks(request)); });
  server.on("GET", api + "/fleet/availability", [d](const RecordedRequest&) { return answer(fleetAvailability(*d)); });
  server.on("GET", api + "/fleet/dispatch-readiness",
            [d](const RecordedRequest&) { return answer(dispatchReadiness(*d)); });
  server.on("GET", api + "/concrete-pumps", [](const RecordedRequest& request) { return answer(pumps(request)); });
  std::fprintf(stderr, "demo_backend: concrete plan of %s\n", shared->day.c_str());
}

// Before any day exists the answer is 1, the same as for a day without changes.
std::string syncCursor() { return std::to_string(shared ? shared->cursor : 1); }

Json changesSince(const std::string& since) {
  // A text that is not a number reads as 0 and so brings the whole log.
  const long after = std::atol(since.c_str());
  Json changes = Json::array();
  if (shared)
    for (const auto& [cursor, row] : shared->changes)
      if (cursor > after) changes.push_back({{"scope", "concreteTrips"}, {"row", row}});
  return {{"cursor", syncCursor()}, {"changes", changes}};
}

// The live array and not a copy: edits show in the next plan. Adding a row may move the others, so
// do not keep a pointer to one across it. Before a day exists the caller gets a separate array
// whose contents are not taken into the day.
Json& concreteOrderRows() {
  static Json none = Json::array();
  return shared ? shared->orders : none;
}

// Editing a row here tells nobody by itself; follow it with recordConcreteTripChange so that
// clients synchronise.
Json& concreteTripRows() {
  static Json none = Json::array();
  return shared ? shared->trips : none;
}

// Pass the trip as it stands after the edit, since the log copies it. The version is not raised
// here, and nothing happens before a day exists.
void recordConcreteTripChange(const Json& trip) {
  if (shared) recordTripChange(*shared, trip);
}

// Draws on the same counter as stepTrip, so numbers issued from other parts do not collide with
// those given here.
std::string nextDeliveryNoteNumber() { return shared ? noteNumber(*shared) : "BL-0000"; }

// Shared with the site list and with the names shown on orders, so a renamed site appears in both.
Json& constructionSiteRows() {
  static Json none = Json::array();
  return shared ? shared->sites : none;
}

// Returns copies of the rows as stored, without the embedded references and volumes of the REST
// answers. An unknown scope gives an empty list and no error.
Json concreteScopeRows(std::string_view scope) {
  if (!shared) return Json::array();
  if (scope == "concreteOrders") return shared->orders;
  if (scope == "concreteTrips") return shared->trips;
  if (scope == "concreteMixes") return shared->mixes;
  if (scope == "customers") return shared->customers;
  if (scope == "constructionSites") return shared->sites;
  return Json::array();
}

}  // namespace demo
