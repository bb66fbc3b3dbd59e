// The production board: today's orders and trips with their steps, diversions and splits,
// the month's calendar and the trucks.
#include "demo_plant.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace demo {

namespace {

void seedDay(Plant& plant) {
  const char* customers[] = {"ACME Bâtiment", "Cosider", "Batimetal", "ETRHB Haddad", "Sarl Benali", "Cosider"};
  const char* sites[] = {"Tour Bab Ezzouar", "Lycée Draria", "", "Pont Oued Smar", "Villa Cheraga", "Hôpital Zéralda"};
  const char* mixes[] = {"B25", "B30", "B30", "B35", "B25", "B30"};
  for (int o = 1; o <= 6; ++o) {
    const std::string id = "r" + std::to_string(o);
    Json order{{"id", id},
               {"requestNumber", "CR-2025-01" + std::to_string(40 + o)},
               {"customer", customers[o - 1]},
               {"site", *sites[o - 1] ? Json(sites[o - 1]) : Json(nullptr)},
               {"status", o == 6 ? "pending" : "scheduled"},
               {"isOpen", o != 4},
               {"requestedVolumeM3", o == 2   ? 32
                                     : o == 5 ? 16
                                              : 30},
               {"mix", {{"id", std::string("m-") + mixes[o - 1]}, {"code", mixes[o - 1]}}}};
    if (o != 3) order["firstAt"] = todayAtUtc(5 + o, 30);
    plant.orders.push_back(order);
  }
  // Fifteen trips over the first five orders, in every state of the day.
  const char* states[] = {"delivered", "arrived", "in_transit", "loaded", "loading", "planned"};
  const int orderOf[] = {1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 1};
  for (int t = 0; t < 15; ++t) {
    const std::string orderId = "r" + std::to_string(orderOf[t]);
    Json trip = plant.addTrip(orderId, orderOf[t] == 5 ? 8 : 8, todayAtUtc(6 + t / 3, (t % 3) * 20),
                              "Toupie " + std::to_string(t + 1), t % 4 == 3 ? "" : "Karim " + std::to_string(t + 1));
    Json& stored = plant.trips.back();
    stored["status"] = states[t % 6];
    if (stored["driver"] == "") stored.erase("driver");
    if (stored["status"] != "planned") stored["deliveryNoteNumber"] = plant.noteNumber();
    if (stored["status"] == "delivered") stored["deliveredVolumeM3"] = 8;
    (void)trip;
  }
}

Json boardDay(const Plant& plant, const std::string& date) {
  Json orders = Json::array();
  Json trips = Json::array();
  double volume = 0, delivered = 0;
  int tripCount = 0, deliveredTrips = 0, atPlant = 0, onRoad = 0, onSite = 0;
  const bool today = date == localToday();
  if (today) {
    for (const Json& t : plant.trips) {
      const std::string status = textOf(t, "status");
      if (status == "cancelled") continue;
      trips.push_back(t);
      ++tripCount;
      if (status == "delivered") ++deliveredTrips, delivered += numberOf(t, "deliveredVolumeM3");
      if (status == "planned" || status == "loading" || status == "loaded") ++atPlant;
      if (status == "in_transit") ++onRoad;
      if (status == "arrived") ++onSite;
    }
    for (Json o : plant.orders) {
      const std::string id = textOf(o, "id");
      double done = 0;
      int count = 0;
      for (const Json& t : plant.trips) {
        if (t["orderId"] != id || t["status"] == "cancelled") continue;
        ++count;
        if (t["status"] == "delivered") done += numberOf(t, "deliveredVolumeM3");
      }
      o["plannedM3"] = plant.planned(id);
      o["deliveredM3"] = done;
      o["trips"] = count;
      volume += numberOf(o, "requestedVolumeM3");
      orders.push_back(std::move(o));
    }
  }
  Json materials = Json::array();
  for (const Json& m : plant.materials) {
    Json entry = m;
    const double need = today && m["kind"] == "cement" ? std::round(volume * 0.35 * 10) / 10
                        : today && m["kind"] == "sand" ? std::round(volume * 0.8)
                                                       : 0.0;
    entry["needToday"] = need;
    entry["shortBy"] = std::max(0.0, need - numberOf(m, "level"));
    materials.push_back(std::move(entry));
  }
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

// The board's next step of a trip, with the delivery note number a trip takes when it
// starts loading: the one the application numbered itself when it sends one.
LoopbackReply stepTrip(Plant& plant, Json& trip, const std::string& to, const std::string& number) {
  static const std::map<std::string, std::string> next{{"planned", "loading"},
                                                       {"loading", "loaded"},
                                                       {"loaded", "in_transit"},
                                                       {"in_transit", "arrived"},
                                                       {"arrived", "delivered"}};
  const auto step = next.find(trip["status"].get<std::string>());
  if (step == next.end() || step->second != to) return refusal(409, "invalid_transition");
  trip["status"] = to;
  if (!trip.contains("deliveryNoteNumber")) trip["deliveryNoteNumber"] = number.empty() ? plant.noteNumber() : number;
  if (to == "delivered") trip["deliveredVolumeM3"] = trip["plannedVolumeM3"];
  return LoopbackReply::json(200, Json{{"trip", trip}}.dump());
}

LoopbackReply divertTrip(Plant& plant, Json& trip, const Json& body) {
  Json* target = plant.order(textOf(body, "toRequestId"));
  if (!target) return refusal(404, "request_not_found");
  const double volume = numberOf(trip, "plannedVolumeM3");
  const double planned = plant.planned(textOf(*target, "id"));
  if (planned + volume > numberOf(*target, "requestedVolumeM3") && !body.value("acceptOverAllocation", false)) {
    const std::string message =
        (*target)["requestNumber"].get<std::string>() + ": " + std::to_string(static_cast<int>(planned)) + " / " +
        std::to_string(static_cast<int>(numberOf(*target, "requestedVolumeM3"))) + " m³ already planned.";
    return refusal(409, "over_allocated", {{"overrideable", true}, {"message", message}});
  }
  trip["divertedFrom"] = {{"requestNumber", plant.order(textOf(trip, "orderId"))->at("requestNumber")}};
  trip["orderId"] = (*target)["id"];
  trip["requestId"] = (*target)["id"];
  trip["customer"] = (*target)["customer"];
  if ((*target)["site"].is_string())
    trip["site"] = {{"name", (*target)["site"]}};
  else
    trip.erase("site");
  return LoopbackReply::json(200, Json{{"trip", trip}}.dump());
}

LoopbackReply splitOrder(Plant& plant, const std::string& orderId, const Json& body) {
  Json* o = plant.order(orderId);
  if (!o) return refusal(404, "request_not_found");
  const double capacity = numberOf(body, "capacityM3");
  const int interval = static_cast<int>(numberOf(body, "intervalMinutes"));
  if (capacity <= 0) return refusal(400, "invalid_capacity");
  GDateTime* first = g_date_time_new_from_iso8601(textOf(body, "firstAt").c_str(), nullptr);
  if (!first) return refusal(400, "invalid_first_at");
  double remaining = numberOf(*o, "requestedVolumeM3") - plant.planned(orderId);
  for (int i = 0; remaining > 0.05; ++i) {
    const double volume = std::min(capacity, std::round(remaining * 10) / 10);
    GDateTime* at = g_date_time_add_minutes(first, i * interval);
    gchar* text = g_date_time_format(at, "%Y-%m-%dT%H:%M:%SZ");
    plant.addTrip(orderId, volume, text, "Toupie " + std::to_string(20 + i), "");
    plant.trips.back().erase("driver");
    g_free(text);
    g_date_time_unref(at);
    remaining -= volume;
  }
  g_date_time_unref(first);
  return LoopbackReply::json(200, "{}");
}

}  // namespace

void addPlantBoard(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  seedDay(*plant);
  server.on("GET", api + "/production/day", [plant](const RecordedRequest& request) {
    return LoopbackReply::json(200, boardDay(*plant, request.queryValue("date").value_or("")).dump());
  });
  server.on("GET", api + "/production/calendar", [plant](const RecordedRequest& request) {
    const std::string month = request.queryValue("month").value_or("");
    Json days = Json::array();
    const std::string today = localToday();
    if (today.substr(0, 7) == month)
      days.push_back({{"date", today}, {"volumeM3", boardDay(*plant, today)["totals"]["volumeM3"]}});
    return LoopbackReply::json(200, Json{{"days", days}}.dump());
  });
  server.on("GET", api + "/pump-bookings", LoopbackReply::json(200, R"({"bookings":[],"pumps":[]})"));
  server.on("GET", api + "/rental-notes", LoopbackReply::json(200, R"({"notes":[]})"));
  server.on("POST", api + "/concrete-trips/*", [plant](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, "/api/v1/concrete-trips/");
    Json* trip = pieces.size() == 2 ? plant->trip(pieces[0]) : nullptr;
    if (!trip) return unknown(request);
    const Json body = bodyOf(request);
    if (pieces[1] == "status")
      return stepTrip(*plant, *trip, textOf(body, "to").empty() ? textOf(body, "status") : textOf(body, "to"),
                      textOf(body, "deliveryNoteNumber"));
    if (pieces[1] == "divert") return divertTrip(*plant, *trip, body);
    return unknown(request);
  });
  server.on("POST", api + "/concrete-requests/*", [plant](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, "/api/v1/concrete-requests/");
    Json* order = pieces.size() == 2 ? plant->order(pieces[0]) : nullptr;
    if (!order) return unknown(request);
    const Json body = bodyOf(request);
    if (pieces[1] == "split") return splitOrder(*plant, pieces[0], body);
    if (pieces[1] == "approve") {
      (*order)["status"] = "scheduled";
      return LoopbackReply::json(200, Json{{"request", *order}}.dump());
    }
    if (pieces[1] == "trips") {
      Json trip = plant->addTrip(pieces[0], numberOf(body, "plannedVolumeM3"),
                                 textOf(body, "scheduledAt").empty() ? isoNow() : textOf(body, "scheduledAt"),
                                 "Toupie " + textOf(body, "vehicleId"), "");
      plant->trips.back().erase("driver");
      return LoopbackReply::json(201, Json{{"trip", plant->trips.back()}, {"aggregates", Json::object()}}.dump());
    }
    return unknown(request);
  });
  server.on("GET", api + "/concrete-trucks", [](const RecordedRequest&) {
    Json trucks = Json::array();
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
