// The production board: today's orders and trips with their steps, diversions and splits,
// the month's calendar and the trucks.
#include "demo_plant.h"

#include "demo_fleet.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace demo {

namespace {

// Six orders of today beside the plan's own, with fifteen trips over the first five in
// every state of the day, on the fleet's mixers.
void seedDay(Plant& plant) {
  // These three arrays run in parallel, one entry per order, read at o - 1. The empty site is
  // r3's, which is then stored without a constructionSiteId.
  const char* customers[] = {"cust-batimex", "cust-cosider", "cust-hamdi",
                             "cust-cosider", "cust-hamdi",   "cust-batimex"};
  const char* sites[] = {"site-bez", "site-birtouta", "", "site-cheraga", "site-husseindey", "site-bez"};
  const char* mixes[] = {"mix-c25", "mix-c30", "mix-c30", "mix-c35", "mix-c25", "mix-c30"};
  const std::string midnight = localToday() + "T00:00:00.000Z";
  for (int o = 1; o <= 6; ++o) {
    Json order{{"id", "r" + std::to_string(o)},
               {"organizationId", kOrg},
               {"requestNumber", "CR-2025-01" + std::to_string(40 + o)},
               {"status", o == 6 ? "pending" : "scheduled"},
               {"isOpen", o != 4},
               {"requestedVolumeM3", o == 2   ? 32
                                     : o == 5 ? 16
                                              : 30},
               {"deliveryDate", midnight},
               {"customerId", customers[o - 1]},
               {"mixId", mixes[o - 1]},
               {"priority", "normal"},
               {"pumpRequired", false},
               {"version", 1}};
    if (*sites[o - 1]) order["constructionSiteId"] = sites[o - 1];
    // r3 also goes without a start time, so the board has an order with no "firstAt" to show.
    if (o != 3) order["requestedStartAt"] = todayAtUtc(5 + o, 30);
    plant.orders().push_back(order);
  }
  const char* states[] = {"delivered", "arrived", "in_transit", "loaded", "loading", "planned"};
  // The order number of each trip. At 8 m³ a trip, r1 and r4 get four trips, 32 m³ against the 30
  // requested, r5 gets exactly its 16, and r6 gets none and stays pending.
  const int orderOf[] = {1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 1};
  for (int t = 0; t < 15; ++t) {
    // Three trips start in each hour, 20 minutes apart: t = 4 falls at 7:20 and t = 14 at 10:40.
    // The last argument cycles through 0, 7, 14, 21 and 28, and the driver's number is that value
    // plus one.
    Json& trip = plant.addTrip("r" + std::to_string(orderOf[t]), 8, todayAtUtc(6 + t / 3, (t % 3) * 20), (t % 5) * 7);
    trip["status"] = states[t % 6];
    // Trips 3, 7 and 11 are given no driver here, so the board also meets loads without one.
    if (t % 4 != 3) trip["driverId"] = "d" + std::to_string((t % 5) * 7 + 1);
    if (trip["status"] != "planned") trip["deliveryNoteNumber"] = nextDeliveryNoteNumber();
    if (trip["status"] == "delivered") trip["deliveredVolumeM3"] = 8;
  }
}

// The member `key` of the row of `id` in `rows`, or null.
Json nameIn(const Json& rows, const Json& id, const char* key) {
  // A missing reference reaches this as null and comes back as null, so callers can pass optional
  // ids without checking them first.
  if (!id.is_string()) return nullptr;
  for (const Json& row : rows)
    if (row.value("id", "") == id.get<std::string>()) return row.value(key, Json(nullptr));
  return nullptr;
}

// Compares the first ten characters of the delivery date, so "2025-01-15T00:00:00.000Z" matches
// "2025-01-15". `date` has to be in that short form; a longer text does not match.
bool ofDay(const Json& order, const std::string& date) {
  return order.value("deliveryDate", "").compare(0, 10, date) == 0;
}

// A trip of the day as the board reads it: its order, customer, site, mix, truck and
// driver by name.
Json boardTrip(const Json& trip, const Json& order) {
  // Works on a copy, so the names added for display never reach the plant's own trip.
  Json shown = trip;
  shown["orderId"] = order["id"];
  shown["customer"] = nameIn(concreteScopeRows("customers"), order.value("customerId", Json()), "name");
  const Json site = nameIn(constructionSiteRows(), order.value("constructionSiteId", Json()), "name");
  if (site.is_string())
    shown["site"] = {{"name", site}};
  else
    shown.erase("site");
  // The trip's own mix wins over the order's, which serves as the fallback.
  const Json mixId = trip.value("mixId", order.value("mixId", Json()));
  shown["mix"] = {{"id", mixId}, {"code", nameIn(concreteScopeRows("concreteMixes"), mixId, "code")}};
  const Json vehicleId = trip.value("vehicleId", Json());
  // Vehicle details already on the trip are kept; the fleet is consulted only when there are none.
  if (!shown.contains("vehicle") && vehicleId.is_string())
    shown["vehicle"] = {{"name", nameIn(vehicles(), vehicleId, "name")},
                        {"plate", nameIn(vehicles(), vehicleId, "plate")}};
  const Json driver = nameIn(drivers(), trip.value("driverId", Json()), "name");
  if (driver.is_string())
    shown["driver"] = driver;
  else
    shown.erase("driver");
  return shown;
}

// An order of the day as the board reads it, with its trips' volumes.
Json boardOrder(const Plant& plant, const Json& order, double delivered, int trips) {
  // The delivered volume and trip count come from boardDay, which has just walked the trips, while
  // the planned volume is asked of the plant. An order without "isOpen" counts as open unless it
  // is cancelled.
  const Json mixId = order.value("mixId", Json());
  Json shown{{"id", order["id"]},
             {"requestNumber", order.value("requestNumber", "")},
             {"customer", nameIn(concreteScopeRows("customers"), order.value("customerId", Json()), "name")},
             {"site", nameIn(constructionSiteRows(), order.value("constructionSiteId", Json()), "name")},
             {"status", order.value("status", "pending")},
             {"isOpen", order.value("isOpen", order.value("status", "") != "cancelled")},
             {"requestedVolumeM3", numberOf(order, "requestedVolumeM3")},
             {"mix", {{"id", mixId}, {"code", nameIn(concreteScopeRows("concreteMixes"), mixId, "code")}}},
             {"plannedM3", plant.planned(textOf(order, "id"))},
             {"deliveredM3", delivered},
             {"trips", trips}};
  if (order.contains("requestedStartAt")) shown["firstAt"] = order["requestedStartAt"];
  return shown;
}

// Joins orders and trips by walking all trips for each order of the date, and gathers the totals
// on the way. Cancelled trips are left out entirely; a cancelled order is still listed, but its
// requested volume is not added.
Json boardDay(const Plant& plant, const std::string& date) {
  Json orders = Json::array();
  Json trips = Json::array();
  double volume = 0, delivered = 0;
  int tripCount = 0, deliveredTrips = 0, atPlant = 0, onRoad = 0, onSite = 0;
  const bool today = date == localToday();
  for (const Json& o : plant.orders()) {
    if (!ofDay(o, date)) continue;
    double done = 0;
    int count = 0;
    for (const Json& t : plant.trips()) {
      const std::string status = textOf(t, "status");
      if (t.value("requestId", "") != o.value("id", "") || status == "cancelled") continue;
      trips.push_back(boardTrip(t, o));
      ++count;
      // The comma keeps both updates under the one condition: the trip is counted and its
      // delivered volume added together.
      if (status == "delivered") ++deliveredTrips, done += numberOf(t, "deliveredVolumeM3");
      // Delivered trips belong to none of the three truck groups, so these counts can add up to
      // less than the number of trips.
      if (status == "planned" || status == "loading" || status == "loaded") ++atPlant;
      if (status == "in_transit") ++onRoad;
      if (status == "arrived") ++onSite;
    }
    tripCount += count;
    delivered += done;
    if (o.value("status", "") != "cancelled") volume += numberOf(o, "requestedVolumeM3");
    orders.push_back(boardOrder(plant, o, done, count));
  }

  Json materials = Json::array();
  for (const Json& m : plant.materials) {
    Json entry = m;
    // Needs are worked out for today alone and are 0 on other dates. For 168 m³, cement comes to
    // 58.8, rounded to a tenth, and sand to 134, rounded to a whole number from 134.4.
    const double need = today && m["kind"] == "cement" ? std::round(volume * 0.35 * 10) / 10
                        : today && m["kind"] == "sand" ? std::round(volume * 0.8)
                                                       : 0.0;
    entry["needToday"] = need;
    // Never below zero: a need of 58.8 against a level of 50 is short by 8.8, and a level of 60
    // gives 0.
    entry["shortBy"] = std::max(0.0, need - numberOf(m, "level"));
    materials.push_back(std::move(entry));
  }
  // Copied before the overdue calibrations are appended, so repeated requests do not make the
  // plant's own list grow.
  Json warnings = plant.outOfCalibration;
  for (const Json& w : plant.overdueCalibrations) warnings.push_back(w);
  return {{"organization", {{"timezone", "Africa/Algiers"}}},
          {"totals",
           {{"volumeM3", volume},
            {"sites", orders.size()},
            {"trips", tripCount},
            {"tripsDelivered", deliveredTrips},
            {"deliveredM3", delivered},
            {"cementNeedT", std::round(volume * 0.35 * 10) / 10}}},
          {"trucks", {{"atPlant", atPlant}, {"onRoad", onRoad}, {"onSite", onSite}}},
          {"averages", {{"atPlantMin", 18}, {"travelMin", 35}, {"onSiteMin", 40}, {"cycleMin", 110}}},
          {"materials", materials},
          {"quality", {{"heldMixes", today ? plant.heldMixes : Json::array()}, {"calibrationWarnings", warnings}}},
          {"orders", orders},
          {"trips", trips}};
}

// Moves a trip to another order by rewriting its requestId. The trip and the target are the
// plant's own rows, so the change shows in the next board read.
LoopbackReply divertTrip(Plant& plant, Json& trip, const Json& body) {
  Json* target = plant.order(textOf(body, "toRequestId"));
  if (!target) return refusal(404, "request_not_found");
  const double volume = numberOf(trip, "plannedVolumeM3");
  const double planned = plant.planned(textOf(*target, "id"));
  // With 16 of 16 m³ planned, an 8 m³ load would make 24 and is refused with "16 / 16 m³ already
  // planned." unless the body accepts the excess. Nothing has been changed at this point, so the
  // client can repeat the request with acceptOverAllocation set.
  if (planned + volume > numberOf(*target, "requestedVolumeM3") && !body.value("acceptOverAllocation", false)) {
    const std::string message =
        (*target)["requestNumber"].get<std::string>() + ": " + std::to_string(static_cast<int>(planned)) + " / " +
        std::to_string(static_cast<int>(numberOf(*target, "requestedVolumeM3"))) + " m³ already planned.";
    return refusal(409, "over_allocated", {{"overrideable", true}, {"message", message}});
  }
  // Has to come before requestId is overwritten, since it looks up the order the trip is leaving.
  // A later diversion replaces this note, so it names the last order left.
  trip["divertedFrom"] = {{"requestNumber", plant.order(textOf(trip, "requestId"))->at("requestNumber")}};
  trip["requestId"] = (*target)["id"];
  // Called once the trip carries its new order, so what is recorded is the finished change.
  recordConcreteTripChange(trip);
  return LoopbackReply::json(200, Json{{"trip", boardTrip(trip, *target)}}.dump());
}

// Fills the unplanned rest of an order with trips of at most `capacityM3`, spaced by the interval.
// With 30 m³ left, a capacity of 8 and 20 minutes from 06:00, it adds 8, 8, 8 and 6 m³ at 06:00,
// 06:20, 06:40 and 07:00. An order already fully planned gets no trips and still answers 200.
LoopbackReply splitOrder(Plant& plant, const std::string& orderId, const Json& body) {
  Json* o = plant.order(orderId);
  if (!o) return refusal(404, "request_not_found");
  const double capacity = numberOf(body, "capacityM3");
  const int interval = static_cast<int>(numberOf(body, "intervalMinutes"));
  // The loop below ends because each trip reduces the remainder, which needs a capacity above
  // zero.
  if (capacity <= 0) return refusal(400, "invalid_capacity");
  // No default time zone is passed, so GLib returns null for a text without one, and that is
  // refused like any malformed time.
  GDateTime* first = g_date_time_new_from_iso8601(textOf(body, "firstAt").c_str(), nullptr);
  if (!first) return refusal(400, "invalid_first_at");
  double remaining = numberOf(*o, "requestedVolumeM3") - plant.planned(orderId);
  // Volumes are rounded to a tenth, so a remainder of 0.04 would round to 0 and never shrink;
  // stopping at 0.05 avoids that and ignores rounding residue.
  for (int i = 0; remaining > 0.05; ++i) {
    const double volume = std::min(capacity, std::round(remaining * 10) / 10);
    GDateTime* at = g_date_time_add_minutes(first, i * interval);
    gchar* text = g_date_time_format(at, "%Y-%m-%dT%H:%M:%SZ");
    plant.addTrip(orderId, volume, text, (i % 5) * 7);
    // GLib hands over a new string and a new date-time on each pass, so both are released here,
    // and `first` after the loop.
    g_free(text);
    g_date_time_unref(at);
    remaining -= volume;
  }
  g_date_time_unref(first);
  return LoopbackReply::json(200, "{}");
}

}  // namespace

void addPlantBoard(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  // Seeds the shared plant as the routes are registered, so a second call on the same plant would
  // add the day's orders and trips again.
  seedDay(*plant);
  server.on("GET", api + "/production/day", [plant](const RecordedRequest& request) {
    return LoopbackReply::json(200, boardDay(*plant, request.queryValue("date").value_or("")).dump());
  });
  server.on("GET", api + "/production/calendar", [plant](const RecordedRequest& request) {
    const std::string month = request.queryValue("month").value_or("");
    Json days = Json::array();
    const std::string today = localToday();
    // The calendar holds at most one day: today, when the month asked for equals the first seven
    // characters of its date, such as "2025-01". Its volume comes from boardDay, so both views
    // agree.
    if (today.substr(0, 7) == month)
      days.push_back({{"date", today}, {"volumeM3", boardDay(*plant, today)["totals"]["volumeM3"]}});
    return LoopbackReply::json(200, Json{{"days", days}}.dump());
  });
  server.on("GET", api + "/pump-bookings", LoopbackReply::json(200, R"({"bookings":[],"pumps":[]})"));
  server.on("GET", api + "/rental-notes", LoopbackReply::json(200, R"({"notes":[]})"));
  // The plan (demo_concrete.cc) steps, approves and adds the day's trips; the board alone
  // diverts a load and splits an order.
  server.on("POST", api + "/concrete-trips/*", [plant, api](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, api + "/concrete-trips/");
    // Only "<id>/divert" is handled. Another action and an id the plant does not hold both leave a
    // null trip and go to unknown().
    Json* trip = pieces.size() == 2 && pieces[1] == "divert" ? plant->trip(pieces[0]) : nullptr;
    return trip ? divertTrip(*plant, *trip, bodyOf(request)) : unknown(request);
  });
  server.on("POST", api + "/concrete-requests/*", [plant, api](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, api + "/concrete-requests/");
    const bool split = pieces.size() == 2 && pieces[1] == "split";
    return split ? splitOrder(*plant, pieces[0], bodyOf(request)) : unknown(request);
  });
  server.on("GET", api + "/concrete-trucks", [](const RecordedRequest&) {
    Json trucks = Json::array();
    // A fixed list, independent of the plant. Trucks 3 and 6 hold 8 m³ and the others 10; the
    // first plate starts with 1271, from 1200 + 71.
    for (int i = 1; i <= 6; ++i)
      trucks.push_back({{"id", "v" + std::to_string(i)},
                        {"name", "Toupie " + std::to_string(i)},
                        {"plate", std::to_string(1200 + i * 71) + "-116-16"},
                        {"capacityM3", i % 3 ? 10 : 8},
                        {"driver", {{"id", "d" + std::to_string(i)}, {"name", "Karim " + std::to_string(i)}}}});
    return LoopbackReply::json(200, Json{{"trucks", trucks}}.dump());
  });
}

}  // namespace demo
