#include "demo_production.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "demo_common.h"
#include "support/form_parts.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

constexpr const char* kOrg = "o-demo";
constexpr const char* kUser = "Demo Dispatcher";

std::string isoAt(std::time_t at) {
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&at));
  return text;
}

std::string isoNow() { return isoAt(std::time(nullptr)); }

// The instant of today's local date at that UTC hour and minute.
std::string todayAtUtc(int hour, int minute) {
  return localToday() + "T" + (hour < 10 ? "0" : "") + std::to_string(hour) + ":" + (minute < 10 ? "0" : "") +
         std::to_string(minute) + ":00Z";
}

LoopbackReply refusal(int status, const std::string& error, Json more = Json::object()) {
  more["error"] = error;
  return LoopbackReply::json(status, more.dump());
}

// Left to the routes after these; the backend's last route prints what nobody answers.
LoopbackReply unknown(const RecordedRequest&) { return LoopbackReply::notMine(); }

double numberOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number() ? found->get<double>() : 0.0;
}

std::string textOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A delivery note photo of 640 × 400: a pale sheet with a darker heading band and lines.
std::string receiptPng() {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 640, 400);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      guchar* p = pixels + y * stride + x * 3;
      const bool band = y < 70;
      const bool line = y > 110 && (y - 110) % 40 < 3 && x > 40 && x < 600;
      const guchar shade = band ? 60 : line ? 120 : 240;
      p[0] = shade;
      p[1] = band ? 90 : shade;
      p[2] = band ? 140 : shade - (line ? 0 : 10);
    }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  std::string bytes(buffer ? buffer : "", size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// Everything the plant's screens change, kept for the backend's life.
struct Plant {
  std::vector<Json> orders;
  std::vector<Json> trips;
  int nextTrip = 1;
  int nextNote = 1;

  std::vector<Json> materials;
  std::map<std::string, std::vector<Json>> movements;  // latest first
  std::map<std::string, std::string> photos;           // movement id -> bytes
  std::map<std::string, Json> receipts;                // receipt number -> who entered it
  int nextMovement = 1;
  int nextMaterial = 1;

  std::vector<Json> equipment;
  std::vector<Json> engins;
  Json places;

  std::vector<Json> customers;
  int nextCustomer = 1;

  Json* order(const std::string& id) {
    for (Json& o : orders)
      if (o["id"] == id) return &o;
    return nullptr;
  }
  Json* trip(const std::string& id) {
    for (Json& t : trips)
      if (t["id"] == id) return &t;
    return nullptr;
  }
  Json* material(const std::string& id) {
    for (Json& m : materials)
      if (m["id"] == id) return &m;
    return nullptr;
  }
  Json* engin(const std::string& id) {
    for (Json& e : engins)
      if (e["id"] == id) return &e;
    return nullptr;
  }

  double planned(const std::string& orderId) const {
    double sum = 0;
    for (const Json& t : trips)
      if (t["orderId"] == orderId && t["status"] != "cancelled") sum += numberOf(t, "plannedVolumeM3");
    return sum;
  }

  std::string noteNumber() {
    std::string day = localToday();
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    char text[48];
    std::snprintf(text, sizeof text, "BL-%s-%04d", day.c_str(), nextNote++);
    return text;
  }

  Json addTrip(const std::string& orderId, double volume, const std::string& at, const std::string& truck,
               const std::string& driver) {
    const Json& o = *order(orderId);
    const int number = nextTrip++;
    Json t{{"id", "t" + std::to_string(number)},
           {"tripNumber", number},
           {"orderId", orderId},
           {"requestId", orderId},
           {"status", "planned"},
           {"plannedVolumeM3", volume},
           {"customer", o["customer"]},
           {"mix", o["mix"]},
           {"mixId", o["mix"]["id"]},
           {"scheduledAt", at},
           {"driver", driver},
           {"vehicle", {{"name", truck}, {"plate", std::to_string(1000 + number * 17) + "-116-16"}}}};
    if (o["site"].is_string()) t["site"] = {{"name", o["site"]}};
    trips.push_back(t);
    return t;
  }
};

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

void seedStock(Plant& plant) {
  plant.materials = {
      {{"id", "s1"},
       {"name", "Ciment CPJ 42.5"},
       {"kind", "cement"},
       {"unit", "t"},
       {"capacity", 80},
       {"level", 12},
       {"lowThreshold", 15}},
      {{"id", "s2"}, {"name", "Sable 0/3"}, {"kind", "sand"}, {"unit", "t"}, {"capacity", 200}, {"level", 150}},
      {{"id", "s3"},
       {"name", "Gravier 8/15"},
       {"kind", "gravel"},
       {"unit", "t"},
       {"capacity", 250},
       {"level", 96.5},
       {"lowThreshold", 40}},
      {{"id", "s4"},
       {"name", "Adjuvant SP"},
       {"kind", "admixture"},
       {"unit", "l"},
       {"capacity", 5000},
       {"level", 1800}}};
  plant.nextMaterial = 5;
  const std::time_t now = std::time(nullptr);
  plant.movements["s1"] = {{{"id", "mv3"},
                            {"kind", "consumption"},
                            {"quantity", -18},
                            {"levelAfter", 12},
                            {"createdAt", isoAt(now - 3 * 3600)},
                            {"createdByName", nullptr},
                            {"note", "Production du matin"}},
                           {{"id", "mv2"},
                            {"kind", "restock"},
                            {"quantity", 25},
                            {"levelBefore", 5},
                            {"levelAfter", 30},
                            {"createdAt", isoAt(now - 26 * 3600)},
                            {"createdByName", "Amine Kaci"},
                            {"receiptNumber", "LCB-88120"},
                            {"supplierName", "Lafarge Biskria"},
                            {"hasReceiptPhoto", true}},
                           {{"id", "mv1"},
                            {"kind", "adjustment"},
                            {"quantity", -2.5},
                            {"levelAfter", 5},
                            {"createdAt", isoAt(now - 50 * 3600)},
                            {"createdByName", "Amine Kaci"},
                            {"note", "Inventaire"}}};
  plant.photos["mv2"] = receiptPng();
  plant.receipts["LCB-88120"] = {{"enteredBy", "Amine Kaci"},
                                 {"enteredAt", isoAt(now - 26 * 3600)},
                                 {"material", "Ciment CPJ 42.5"},
                                 {"quantity", 25},
                                 {"unit", "t"}};
  plant.nextMovement = 4;

  plant.equipment = {
      {{"id", "e1"}, {"name", "Centrale Liebherr"}, {"status", "operational"}, {"lastCheckAt", isoAt(now - 5 * 3600)}},
      {{"id", "e2"}, {"name", "Bascule ciment"}, {"status", "calibrated"}, {"lastCheckAt", isoAt(now - 9 * 86400)}},
      {{"id", "e3"}, {"name", "Malaxeur principal"}, {"status", "warning"}},
      {{"id", "e4"}, {"name", "Compresseur"}, {"status", "down"}, {"lastCheckAt", isoAt(now - 2 * 86400)}}};
}

void seedMachines(Plant& plant) {
  plant.places = {
      {"sites",
       Json::array({{{"id", "site-1"}, {"name", "Centrale Oued Smar"}}, {{"id", "site-2"}, {"name", "Dépôt Rouiba"}}})},
      {"constructionSites", Json::array({{{"id", "cs-1"}, {"name", "Tour Bab Ezzouar"}, {"customer", "ACME Bâtiment"}},
                                         {{"id", "cs-2"}, {"name", "Pont Oued Smar"}, {"customer", "ETRHB Haddad"}}})}};
  auto base = [](const char* id, const char* name) {
    return Json{{"type", "site"}, {"id", id}, {"name", name}, {"isBase", true}};
  };
  plant.engins = {{{"id", "v1"},
                   {"name", "Toupie 1"},
                   {"kind", "mixer"},
                   {"version", 3},
                   {"plate", "01234-116-16"},
                   {"status", "operating"},
                   {"driver", {{"name", "Karim 1"}}},
                   {"location", base("site-1", "Centrale Oued Smar")},
                   {"activeTrip", {{"requestNumber", "CR-2025-0141"}, {"customer", "ACME Bâtiment"}}}},
                  {{"id", "v2"},
                   {"name", "Toupie 2"},
                   {"kind", "mixer"},
                   {"version", 1},
                   {"plate", "01271-116-16"},
                   {"status", "available"},
                   {"location", base("site-1", "Centrale Oued Smar")}},
                  {{"id", "v3"},
                   {"name", "Toupie 3"},
                   {"kind", "mixer"},
                   {"version", 2},
                   {"status", "maintenance"},
                   {"location", base("site-2", "Dépôt Rouiba")}},
                  {{"id", "v4"},
                   {"name", "Pompe 36 m"},
                   {"kind", "pump"},
                   {"version", 1},
                   {"plate", "02210-116-16"},
                   {"status", "assigned"},
                   {"location", {{"type", "construction_site"}, {"id", "cs-1"}, {"name", "Tour Bab Ezzouar"}}}},
                  {{"id", "v5"},
                   {"name", "Benne 1"},
                   {"kind", "dump_truck"},
                   {"version", 1},
                   {"status", "available"},
                   {"locationSource", "gps"},
                   {"location", {{"type", "construction_site"}, {"id", "cs-2"}, {"name", "Pont Oued Smar"}}}},
                  {{"id", "v6"},
                   {"name", "Chargeuse"},
                   {"kind", "other"},
                   {"version", 1},
                   {"status", "breakdown"},
                   {"location", {{"type", "site"}, {"id", "site-old"}, {"name", "Ancienne carrière"}}}}};
}

void seedCustomers(Plant& plant) {
  const char* names[] = {"ACME Bâtiment", "Cosider", "Batimetal", "ETRHB Haddad", "Sarl Benali"};
  for (int c = 0; c < 5; ++c) {
    Json customer{{"id", "c" + std::to_string(c + 1)}, {"name", names[c]}, {"_count", {{"requests", 3 + c * 4}}}};
    if (c % 2 == 0) customer["phone"] = "+213 555 01 23 4" + std::to_string(c);
    if (c != 4) customer["taxId"] = "0016" + std::to_string(160000 + c * 713);
    plant.customers.push_back(customer);
  }
  plant.nextCustomer = 6;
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
          {"quality", {{"heldMixes", Json::array()}, {"calibrationWarnings", Json::array()}}},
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

LoopbackReply restock(Plant& plant, Json& material, const RecordedRequest& request) {
  const std::vector<testsupport::FormPart> parts = testsupport::formPartsOf(request);
  const testsupport::FormPart* quantityPart = testsupport::partNamed(parts, "quantity");
  const testsupport::FormPart* numberPart = testsupport::partNamed(parts, "receiptNumber");
  const testsupport::FormPart* supplierPart = testsupport::partNamed(parts, "supplierName");
  const testsupport::FormPart* file = testsupport::partNamed(parts, "file");
  if (!file || file->bytes.empty()) return refusal(400, "receipt_photo_required");
  const std::string number = numberPart ? numberPart->bytes : "";
  const double quantity = quantityPart ? std::atof(quantityPart->bytes.c_str()) : 0;
  if (number.empty() || quantity <= 0) return refusal(400, "invalid_receipt");
  if (const auto used = plant.receipts.find(number); used != plant.receipts.end())
    return refusal(409, "receipt_already_used", {{"existing", used->second}});
  const double before = numberOf(material, "level");
  material["level"] = before + quantity;
  const std::string id = "mv" + std::to_string(plant.nextMovement++);
  Json movement{{"id", id},
                {"kind", "restock"},
                {"quantity", quantity},
                {"levelBefore", before},
                {"levelAfter", before + quantity},
                {"createdAt", isoNow()},
                {"createdByName", kUser},
                {"receiptNumber", number},
                {"hasReceiptPhoto", true}};
  if (supplierPart) movement["supplierName"] = supplierPart->bytes;
  auto& list = plant.movements[textOf(material, "id")];
  list.insert(list.begin(), movement);
  plant.photos[id] = file->bytes;
  plant.receipts[number] = {{"enteredBy", kUser},
                            {"enteredAt", movement["createdAt"]},
                            {"material", material["name"]},
                            {"quantity", quantity},
                            {"unit", material["unit"]}};
  return LoopbackReply::json(201, Json{{"movement", movement}}.dump());
}

LoopbackReply updateEngin(Plant& plant, Json& engin, const Json& body) {
  if (!body.contains("expectedVersion") || body["expectedVersion"] != engin["version"])
    return refusal(409, "version_conflict", {{"currentVersion", engin["version"]}});
  Json answer = Json::object();
  if (body.contains("status") && body["status"].is_string()) {
    const std::string status = textOf(body, "status");
    if ((status == "breakdown" || status == "out_of_service") && engin.contains("activeTrip"))
      answer["activeTrip"] = engin["activeTrip"];
    engin["status"] = status;
  }
  if (body.contains("location")) {
    const Json& location = body["location"];
    if (location.is_null()) {
      engin.erase("location");
    } else {
      const bool construction = location.contains("constructionSiteId");
      const std::string id = textOf(location, construction ? "constructionSiteId" : "siteId");
      for (const Json& place : plant.places[construction ? "constructionSites" : "sites"])
        if (place["id"] == id)
          engin["location"] = {{"type", construction ? "construction_site" : "site"},
                               {"id", id},
                               {"name", place["name"]},
                               {"isBase", !construction}};
    }
  }
  engin["version"] = engin["version"].get<int>() + 1;
  answer["engin"] = engin;
  return LoopbackReply::json(200, answer.dump());
}

LoopbackReply customers(const Plant& plant, const RecordedRequest& request) {
  const std::string search = lowered(request.queryValue("search").value_or(""));
  Json list = Json::array();
  for (const Json& c : plant.customers)
    if (search.empty() || lowered(textOf(c, "name")).find(search) != std::string::npos) list.push_back(c);
  return LoopbackReply::json(200, Json{{"customers", list}}.dump());
}

// A name whose first word another customer's name starts with is a possible duplicate.
LoopbackReply createCustomer(Plant& plant, const Json& body) {
  const std::string name = textOf(body, "name");
  if (name.empty()) return refusal(400, "name_required");
  if (!body.value("confirmDuplicate", false)) {
    const std::string word = lowered(name.substr(0, name.find(' ')));
    Json matches = Json::array();
    for (const Json& c : plant.customers)
      if (lowered(textOf(c, "name")).rfind(word, 0) == 0) matches.push_back({{"id", c["id"]}, {"label", c["name"]}});
    if (!matches.empty()) return refusal(409, "possible_duplicate", {{"matches", matches}});
  }
  Json customer{{"id", "c" + std::to_string(plant.nextCustomer++)}, {"name", name}, {"_count", {{"requests", 0}}}};
  if (body.contains("phone")) customer["phone"] = body["phone"];
  if (body.contains("taxId")) customer["taxId"] = body["taxId"];
  plant.customers.push_back(customer);
  return LoopbackReply::json(201, Json{{"customer", customer}}.dump());
}

// A customer's month: four orders of three trips each, one trip cancelled and one
// planned without a delivery note yet; other months are empty but the one before.
LoopbackReply customerHistory(const RecordedRequest& request) {
  const std::string from = request.queryValue("from").value_or("");
  const std::string month = from.substr(0, 7);
  const std::string thisMonth = localToday().substr(0, 7);
  Json requests = Json::array();
  Json trips = Json::array();
  const int orders = month == thisMonth ? 4 : month < thisMonth && month >= "2024-01" ? 2 : 0;
  for (int o = 0; o < orders; ++o) {
    const std::string id = month + "-r" + std::to_string(o);
    requests.push_back({{"id", id},
                        {"deliveryDate", month + "-" + (o < 5 ? "0" : "") + std::to_string(2 + o * 2) + "T00:00:00Z"},
                        {"mix", {{"code", o % 2 ? "B30" : "B25"}}},
                        {"constructionSite", {{"name", o % 2 ? "Tour Bab Ezzouar" : "Lycée Draria"}}}});
    for (int t = 0; t < 3; ++t) {
      Json trip{{"id", id + "-t" + std::to_string(t)},
                {"requestId", id},
                {"status", o == 0 && t == 2   ? "cancelled"
                           : o == 3 && t == 2 ? "planned"
                                              : "delivered"},
                {"plannedVolumeM3", 8},
                {"vehicle", {{"name", "Toupie " + std::to_string(t + 1)}}}};
      if (trip["status"] == "delivered") {
        trip["deliveredVolumeM3"] = t == 1 ? 7.5 : 8;
        trip["deliveryNoteNumber"] =
            "BL-" + month.substr(0, 4) + month.substr(5) + "0" + std::to_string(o + 1) + "-000" + std::to_string(t + 1);
      }
      trips.push_back(trip);
    }
  }
  return LoopbackReply::json(200, Json{{"requests", requests}, {"trips", trips}}.dump());
}

}  // namespace

void addProduction(LoopbackServer& server, const std::string& api) {
  auto plant = std::make_shared<Plant>();
  seedDay(*plant);
  seedStock(*plant);
  seedMachines(*plant);
  seedCustomers(*plant);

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

  server.on("GET", api + "/plant/materials", [plant](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"materials", plant->materials}}.dump());
  });
  server.on("POST", api + "/plant/materials", [plant](const RecordedRequest& request) {
    Json body = bodyOf(request);
    if (textOf(body, "name").empty() || numberOf(body, "capacity") <= 0) return refusal(400, "invalid_material");
    Json material{{"id", "s" + std::to_string(plant->nextMaterial++)},
                  {"name", body["name"]},
                  {"kind", textOf(body, "kind")},
                  {"unit", textOf(body, "unit")},
                  {"capacity", body["capacity"]},
                  {"level", numberOf(body, "level")}};
    if (body.contains("lowThreshold")) material["lowThreshold"] = body["lowThreshold"];
    plant->materials.push_back(material);
    return LoopbackReply::json(201, Json{{"material", material}}.dump());
  });
  server.on("*", api + "/plant/materials/*", [plant](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, "/api/v1/plant/materials/");
    Json* material = pieces.size() == 2 ? plant->material(pieces[0]) : nullptr;
    if (!material) return unknown(request);
    if (request.method == "GET" && pieces[1] == "movements")
      return LoopbackReply::json(200, Json{{"movements", plant->movements[pieces[0]]}}.dump());
    if (request.method == "POST" && pieces[1] == "restock") return restock(*plant, *material, request);
    return unknown(request);
  });
  server.on("GET", api + "/plant/movements/*", [plant](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, "/api/v1/plant/movements/");
    const auto photo = pieces.size() == 2 ? plant->photos.find(pieces[0]) : plant->photos.end();
    if (photo == plant->photos.end() || pieces[1] != "receipt-photo") return unknown(request);
    LoopbackReply reply = LoopbackReply::json(200, photo->second);
    reply.contentType = photo->second.rfind("\xFF\xD8", 0) == 0 ? "image/jpeg" : "image/png";
    return reply;
  });
  server.on("GET", api + "/plant/equipment", [plant](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"equipment", plant->equipment}}.dump());
  });
  server.on("POST", api + "/plant/equipment/*", [plant](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, "/api/v1/plant/equipment/");
    if (pieces.size() != 2 || pieces[1] != "check") return unknown(request);
    const Json body = bodyOf(request);
    for (Json& item : plant->equipment) {
      if (item["id"] != pieces[0]) continue;
      if (textOf(body, "status").empty()) return refusal(400, "status_required");
      item["status"] = body["status"];
      item["lastCheckAt"] = isoNow();
      return LoopbackReply::json(201, Json{{"check", body}}.dump());
    }
    return unknown(request);
  });
  server.on("GET", api + "/plant/engins", [plant](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"engins", plant->engins}, {"places", plant->places}}.dump());
  });
  server.on("PATCH", api + "/plant/engins/*", [plant](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, "/api/v1/plant/engins/");
    Json* engin = pieces.size() == 1 ? plant->engin(pieces[0]) : nullptr;
    if (!engin) return unknown(request);
    return updateEngin(*plant, *engin, bodyOf(request));
  });

  server.on("GET", api + "/customers", [plant](const RecordedRequest& request) { return customers(*plant, request); });
  server.on("POST", api + "/customers",
            [plant](const RecordedRequest& request) { return createCustomer(*plant, bodyOf(request)); });
  server.on("GET", api + "/concrete-requests", [](const RecordedRequest& request) {
    if (!request.queryValue("customerId")) return unknown(request);
    return customerHistory(request);
  });
}

}  // namespace demo
