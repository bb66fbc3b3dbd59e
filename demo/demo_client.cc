/*
 * Serves a customer's portal from memory: company data, sites, orders with their trips, pump
 * bookings and rental notes. addClient makes one Portal, fills its orders with seedOrders and
 * shares it among the handlers, so a change made by one request shows in the next. Rental notes
 * and mixes are built anew for each request and cannot be changed. Orders hold copies of their
 * site, which the site route has to refresh. isClient and clientMe serve callers outside this code
 * that need to know the account.
 */
#include "demo_client.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "demo_common.h"
#include "demo_fleet.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// Tomorrow, yesterday and so on as the server writes a delivery day ("yyyy-MM-ddT00:00:00Z").
std::string dayAt(long days) { return isoAgo(-days * 86400).substr(0, 10) + "T00:00:00Z"; }

// The state that the handlers change. Its dates are worked out once, when the object is made, and
// do not move on while the backend runs.
struct Portal {
  Json customer = {{"name", "Chantiers Amrani"},
                   {"commercialRegistration", "16/00-0123456 B 19"},
                   {"address", "12 rue des Frères Bouadou, Bir Mourad Raïs"},
                   {"email", "contact@amrani.dz"},
                   {"contactName", "Karim Amrani"}};
  Json sites = Json::array({{{"id", "cs-1"},
                             {"name", "Résidence Les Oliviers"},
                             {"address", "Chéraga, lot 14"},
                             {"latitude", 36.7597},
                             {"longitude", 2.9580},
                             {"contactName", "Yacine"},
                             {"contactPhone", "0550 12 34 56"}},
                            {{"id", "cs-2"}, {"name", "Villa Hydra"}, {"address", "Hydra, chemin Mackley"}}});
  // Filled by seedOrders, which needs the sites above to exist first.
  Json orders = Json::array();
  Json bookings = Json::array({{{"id", "pb-1"},
                                {"status", "pending"},
                                {"date", dayAt(2)},
                                {"startAt", isoAgo(-2 * 86400)},
                                {"hours", 4},
                                {"constructionSite", {{"name", "Résidence Les Oliviers"}}}},
                               {{"id", "pb-2"},
                                {"status", "approved"},
                                {"date", dayAt(4)},
                                {"hours", 6.5},
                                {"vehicle", {{"name", "Pompe 42 m"}}}}});
  // The first free numbers after the seeded records: orders go up to "co-3", sites to "cs-2" and
  // bookings to "pb-2".
  int nextOrder = 4;
  int nextSite = 3;
  int nextBooking = 3;
  // Counts the tracking answers that carried a truck, for the whole portal and not for each trip.
  int trackTicks = 0;
};

Json mixes() {
  return Json::array({{{"id", "mx-b25"}, {"code", "B25"}, {"name", "Béton B25 courant"}},
                      {{"id", "mx-b30"}, {"code", "B30"}, {"name", "B30"}},
                      {{"id", "mx-b35"}, {"code", "B35"}, {"name", "Béton B35 fondations"}}});
}

// Returns a copy of the site, or null for an unknown id, so an order made with a wrong site id
// holds null.
Json siteRef(const Portal& p, const std::string& id) {
  for (const Json& site : p.sites)
    if (site.value("id", "") == id) return site;
  return nullptr;
}

// The number shapes most of the trip: 2 gives "Toupie 2", the plate "00122-116-16" and a start
// planned two hours from now, because the negative argument points ahead. A null eta is left out.
Json trip(const std::string& id, int number, const std::string& status, double volume, Json eta) {
  Json t = {{"id", id},
            {"tripNumber", number},
            {"status", status},
            {"plannedVolumeM3", volume},
            {"vehicle",
             {{"name", "Toupie " + std::to_string(number)}, {"plate", "0012" + std::to_string(number) + "-116-16"}}},
            {"scheduledAt", isoAgo(-3600 * number)}};
  if (!eta.is_null()) t["eta"] = std::move(eta);
  // A delivered trip brought its full planned volume. The note number is set in this case alone,
  // and the delivery-note route uses its presence to tell whether there is a note.
  if (status == "delivered") {
    t["deliveredVolumeM3"] = volume;
    t["deliveredAt"] = isoAgo(7200);
    t["deliveryNoteNumber"] = "BL-2031" + std::to_string(number);
  }
  return t;
}

// Seeds one order in progress, one submitted, one delivered and one cancelled, to fill both the
// current list and the history. The totals are written by hand and must agree with the trips: in
// "co-1", three trips of 8 make the 24 requested, and the one delivered makes 8.
void seedOrders(Portal& p) {
  p.orders.push_back(
      {{"id", "co-1"},
       {"requestNumber", "DC-0142"},
       {"status", "in_progress"},
       {"deliveryDate", dayAt(0)},
       {"requestedStartAt", isoAgo(3 * 3600)},
       {"mix", {{"id", "mx-b25"}, {"code", "B25"}, {"name", "Béton B25 courant"}}},
       {"pumpRequired", true},
       {"pumpName", "Pompe 36 m"},
       {"site", siteRef(p, "cs-1")},
       {"requestedVolumeM3", 24},
       {"deliveredVolumeM3", 8},
       {"tripsTotal", 3},
       {"tripsDelivered", 1},
       {"nextTrip",
        {{"eta",
          {{"state", "en_route"}, {"basis", "live"}, {"etaAt", isoAgo(-1200)}, {"minutes", 20}, {"distanceKm", 7.4}}}}},
       {"trips", Json::array({trip("ct-1", 1, "delivered", 8, {{"state", "delivered"}, {"etaAt", isoAgo(7200)}}),
                              trip("ct-2", 2, "in_transit", 8,
                                   {{"state", "en_route"},
                                    {"basis", "live"},
                                    {"etaAt", isoAgo(-1200)},
                                    {"minutes", 20},
                                    {"distanceKm", 7.4}}),
                              trip("ct-3", 3, "planned", 8,
                                   {{"state", "scheduled"}, {"basis", "plan"}, {"departsAt", isoAgo(-5400)}})})}});
  // Has an empty "trips" array rather than none, because tripOf reads that field on each order it
  // passes.
  p.orders.push_back({{"id", "co-2"},
                      {"requestNumber", "DC-0150"},
                      {"status", "submitted"},
                      {"deliveryDate", dayAt(1)},
                      {"mix", {{"id", "mx-b30"}, {"code", "B30"}}},
                      {"site", siteRef(p, "cs-2")},
                      {"requestedVolumeM3", 12.5},
                      {"tripsTotal", 0},
                      {"trips", Json::array()}});
  p.orders.push_back({{"id", "co-3"},
                      {"requestNumber", "DC-0117"},
                      {"status", "delivered"},
                      {"deliveryDate", dayAt(-6)},
                      {"mix", {{"id", "mx-b25"}, {"code", "B25"}, {"name", "Béton B25 courant"}}},
                      {"site", siteRef(p, "cs-1")},
                      {"requestedVolumeM3", 16},
                      {"deliveredVolumeM3", 16},
                      {"tripsTotal", 2},
                      {"tripsDelivered", 2},
                      {"trips", Json::array({trip("ct-7", 1, "delivered", 8, {{"state", "delivered"}}),
                                             trip("ct-8", 2, "delivered", 8, {{"state", "delivered"}})})}});
  p.orders.push_back({{"id", "co-0"},
                      {"requestNumber", "DC-0098"},
                      {"status", "cancelled"},
                      {"deliveryDate", dayAt(-12)},
                      {"mix", {{"id", "mx-b35"}, {"code", "B35"}, {"name", "Béton B35 fondations"}}},
                      // As the plant wrote it, with its code for the customer's language.
                      {"cancelReason", "Le chantier n'était pas prêt le jour prévu."},
                      {"cancelReasonCode", "site_not_ready"},
                      {"requestedVolumeM3", 30},
                      {"trips", Json::array()}});
}

// Splits the orders in two: those that are over, and the rest.
bool isHistory(const Json& order) {
  const std::string status = order.value("status", "");
  return status == "delivered" || status == "cancelled" || status == "closed";
}

// The cancel route writes to the stored order through this pointer, so it must not be used after
// orders are inserted.
Json* orderOf(Portal& p, const std::string& id) { return findById(p.orders, id); }

// Goes through the trips of the orders until the id fits. `order` is written on success alone, so
// callers start it at null.
Json* tripOf(Portal& p, const std::string& id, Json** order) {
  for (Json& o : p.orders)
    if (Json* t = findById(o["trips"], id)) {
      *order = &o;
      return t;
    }
  return nullptr;
}

// The truck of a trip on its way: it starts 7 km from the site and comes closer on each
// request, until it is there.
Json trackOf(Portal& p, const std::string& tripId) {
  // Returns null for an unknown trip, which the route turns into 404.
  Json* order = nullptr;
  Json* t = tripOf(p, tripId, &order);
  if (!t) return nullptr;
  Json site = order->contains("site") ? (*order)["site"] : Json(nullptr);
  Json answer = {{"trip", *t}, {"site", site}};
  const std::string status = t->value("status", "");
  // A planned or delivered trip is answered without a truck, and it does not move the counter on.
  if (status != "in_transit" && status != "loaded" && status != "arrived") return answer;
  // Shared by the trips, so tracking a second one carries on from where the first stood.
  const int tick = p.trackTicks++;
  // The part of the way still to go: 1 on the first request, 0.8 on the second and 0 from the
  // sixth on, where max holds it. At 0.8 the truck is 16 minutes and 5.92 km away.
  const double share = std::max(0.0, 1.0 - 0.2 * tick);
  // The site's own coordinates plus a shrinking offset, so at 0 the truck stands exactly on
  // "cs-1".
  answer["truck"] = {{"latitude", 36.7597 + 0.045 * share}, {"longitude", 2.9580 + 0.035 * share}};
  const int minutes = static_cast<int>(20 * share);
  // Written to the copy in the answer; the stored trip keeps its seeded eta. The arrival time is
  // the present plus the minutes left, hence the minus sign.
  answer["trip"]["eta"] = {{"state", share > 0 ? "en_route" : "on_site"},
                           {"basis", "live"},
                           {"etaAt", isoAgo(-60L * minutes)},
                           {"minutes", minutes},
                           {"distanceKm", 7.4 * share}};
  return answer;
}

// Built at each call, so the dates stay five days and one day back. The list route states the sum
// of the two amounts as a fixed number, 72634.5, which has to follow any change made here.
Json rentalNotes() {
  return Json::array({{{"id", "rn-1"},
                       {"number", "B-12"},
                       {"date", isoAgo(5 * 86400)},
                       {"basis", "day"},
                       {"status", "issued"},
                       {"days", 2},
                       {"amountTtc", 71400},
                       {"vehicle", {{"name", "Pompe 36 m"}}}},
                      {{"id", "rn-2"},
                       {"number", "B-15"},
                       {"date", isoAgo(86400)},
                       {"basis", "volume"},
                       {"status", "draft"},
                       {"volumeM3", 42.5},
                       {"amountTtc", 1234.5},
                       {"vehicle", {{"name", "Pompe 42 m"}}}}});
}

// Adds the customer, the tax and the plant to the note from the list, or returns null for an
// unknown id. The loop variable is a copy, so it can be extended freely.
Json rentalNoteDetail(const std::string& id) {
  for (Json note : rentalNotes())
    if (note.value("id", "") == id) {
      note["customer"] = {{"name", "Chantiers Amrani"}};
      // The amount in the list includes 19 % tax, so the net is found by division: 71400 / 1.19 is
      // 60000. The tax is then the difference, 11400, so that the two add up to the amount shown.
      note["amountHt"] = note["amountTtc"].get<double>() / 1.19;
      note["tvaRate"] = 19;
      note["tvaAmount"] = note["amountTtc"].get<double>() - note["amountHt"].get<double>();
      return {{"note", note},
              {"plant",
               {{"name", "Demo plant"},
                {"legalName", "SARL Demo Béton"},
                {"address", "Zone industrielle, Rouiba"},
                {"phone", "023 86 00 00"},
                {"taxIdentifier", "000216001234567"}}}};
    }
  return nullptr;
}

// Picks one piece of the path behind the prefix. For "co-1/cancel", index 0 gives "co-1" and index
// 1 gives "cancel"; a piece that is not there gives an empty string, which callers treat as an
// unknown id or word.
std::string clientIdAfter(const RecordedRequest& request, const std::string& prefix, std::size_t index = 0) {
  const std::vector<std::string> parts = segmentsAfter(request.path, prefix);
  return index < parts.size() ? parts[index] : std::string();
}

}  // namespace

// Searches inside the header rather than comparing it whole, because a scheme word may stand
// before the token. A request without the header is not the client's.
bool isClient(const RecordedRequest& request) {
  const auto authorization = request.header("Authorization");
  return authorization && authorization->find("demo-access-client") != std::string::npos;
}

// Returns finished JSON text, not a Json value, so it can be used as a reply body as it is.
std::string clientMe() {
  return Json{{"user", {{"id", "u-client"}, {"email", "client@demo.test"}, {"name", "Karim Amrani"}}},
              {"memberships",
               Json::array({{{"orgId", kOrg},
                             {"role", "client"},
                             {"organization", {{"id", kOrg}, {"name", "Demo plant"}, {"timezone", "Africa/Algiers"}}},
                             {"permissions", Json::array({"client.portal.use"})}}})}}
      .dump();
}

void addClient(testsupport::LoopbackServer& server, const std::string& api) {
  auto p = std::make_shared<Portal>();
  // Must come after the Portal is made, as the orders copy their sites from it, and before the
  // first request.
  seedOrders(*p);
  const std::string base = api + "/client";
  server.on("GET", base + "/me", [p](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"customer", p->customer},
                                         {"organization", {{"name", "Demo plant"}, {"timezone", "Africa/Algiers"}}},
                                         {"companyReader", true}}
                                        .dump());
  });
  server.on("PATCH", base + "/me/company", [p](const RecordedRequest& request) {
    // Kept in a named variable because items() refers to the object while the loop runs.
    const Json body = bodyOf(request);
    // Fields that are not text are passed over; the other fields of the company stay as they were.
    for (const auto& [key, value] : body.items())
      if (value.is_string()) p->customer[key] = value;
    return LoopbackReply::json(200, Json{{"customer", p->customer}}.dump());
  });
  // The reader finds the tax numbers and the phone on any picture.
  server.on("POST", base + "/me/company/read", [](const RecordedRequest& request) {
    // The picture must come as a data URL, so the text has to start with "data:image/". The values
    // found go back to the caller and are not stored; a PATCH of the company does that.
    if (bodyOf(request).value("image", "").rfind("data:image/", 0) != 0)
      return LoopbackReply::json(422, R"({"error":"unreadable"})");
    return LoopbackReply::json(200, Json{{"fields",
                                          {{"taxId", "000216001234567"},
                                           {"statisticalIdentifier", "0016 1601 23456 78"},
                                           {"taxArticle", "16012345678"},
                                           {"phone", "023 45 67 89"}}}}
                                        .dump());
  });
  server.on("GET", base + "/sites", [p](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"sites", p->sites}}.dump());
  });
  server.on("POST", base + "/sites", [p](const RecordedRequest& request) {
    Json site = bodyOf(request);
    // Set after the body is taken over, so an id sent by the caller is replaced.
    site["id"] = "cs-" + std::to_string(p->nextSite++);
    if (!site.contains("name")) site["name"] = "Chantier";
    p->sites.push_back(site);
    return LoopbackReply::json(201, Json{{"site", site}}.dump());
  });
  server.on("PATCH", base + "/sites/*", [p, base](const RecordedRequest& request) {
    Json* site = findById(p->sites, clientIdAfter(request, base + "/sites/"));
    if (!site) return LoopbackReply::json(404, R"({"error":"not_found"})");
    const Json body = bodyOf(request);
    // Takes values of any type, unlike the company route, since coordinates are numbers.
    for (const auto& [key, value] : body.items()) (*site)[key] = value;
    // Orders hold copies of the site, so each one for this site gets the new version; without this
    // they would go on showing the old name or address. The object test passes over orders whose
    // site is null.
    for (Json& order : p->orders)
      if (order.contains("site") && order["site"].is_object() && order["site"].value("id", "") == (*site)["id"])
        order["site"] = *site;
    return LoopbackReply::json(200, Json{{"site", *site}}.dump());
  });
  server.on("GET", base + "/orders", [p](const RecordedRequest& request) {
    // Any other scope, or none, gives the current orders, so an order appears in exactly one of
    // the two lists.
    const bool history = request.queryValue("scope").value_or("") == "history";
    Json list = Json::array();
    for (const Json& order : p->orders)
      if (isHistory(order) == history) list.push_back(order);
    return LoopbackReply::json(200, Json{{"orders", list}}.dump());
  });
  server.on("POST", base + "/orders", [p](const RecordedRequest& request) {
    const Json body = bodyOf(request);
    // The number is read for the id and raised only with the request number after it; a braced
    // list is evaluated from left to right, so both get the same one. The first new order is
    // "co-4" with "DC-024".
    Json order = {{"id", "co-" + std::to_string(p->nextOrder)},
                  {"requestNumber", "DC-02" + std::to_string(p->nextOrder++)},
                  {"status", "submitted"},
                  {"deliveryDate", body.value("deliveryDate", "") + "T00:00:00Z"},
                  {"requestedVolumeM3", body.value("requestedVolumeM3", 0.0)},
                  {"pumpRequired", body.value("pumpRequired", false)},
                  {"trips", Json::array()}};
    // An unknown mix id leaves the order without a mix.
    for (const Json& mix : mixes())
      if (mix["id"] == body.value("mixId", "")) order["mix"] = mix;
    if (body.contains("requestedStartAt")) order["requestedStartAt"] = body["requestedStartAt"];
    if (body.contains("constructionSiteId")) order["site"] = siteRef(*p, body.value("constructionSiteId", ""));
    // Put in front so that the newest order is listed first.
    p->orders.insert(p->orders.begin(), order);
    return LoopbackReply::json(201, Json{{"order", order}}.dump());
  });
  server.on("POST", base + "/orders/*", [p, base](const RecordedRequest& request) {
    Json* order = orderOf(*p, clientIdAfter(request, base + "/orders/"));
    if (!order || clientIdAfter(request, base + "/orders/", 1) != "cancel")
      return LoopbackReply::json(404, R"({"error":"not_found"})");
    // An order can be withdrawn before work on it starts: the seeded "co-2" is submitted and can
    // be cancelled, while "co-1" is in progress and gets 409.
    const std::string status = order->value("status", "");
    if (status != "pending" && status != "submitted" && status != "confirmed")
      return LoopbackReply::json(409, R"({"error":"already_approved"})");
    (*order)["status"] = "cancelled";
    (*order)["cancelReason"] = "Retirée par le client.";
    (*order)["cancelReasonCode"] = "withdrawn";
    return LoopbackReply::json(200, Json{{"order", *order}}.dump());
  });
  server.on("GET", base + "/orders/*", [p, base](const RecordedRequest& request) {
    Json* order = orderOf(*p, clientIdAfter(request, base + "/orders/"));
    if (!order) return LoopbackReply::json(404, R"({"error":"not_found"})");
    return LoopbackReply::json(200, Json{{"order", *order}}.dump());
  });
  server.on("GET", base + "/mixes", [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"mixes", mixes()}}.dump());
  });
  server.on("GET", base + "/trips/*", [p, base](const RecordedRequest& request) {
    const std::string id = clientIdAfter(request, base + "/trips/");
    const std::string what = clientIdAfter(request, base + "/trips/", 1);
    if (what == "track") {
      Json track = trackOf(*p, id);
      if (track.is_null()) return LoopbackReply::json(404, R"({"error":"not_found"})");
      return LoopbackReply::json(200, track.dump());
    }
    if (what == "media") return LoopbackReply::json(200, R"({"media":[]})");
    if (what == "delivery-note") {
      Json* order = nullptr;
      Json* t = tripOf(*p, id, &order);
      // A trip not yet delivered has no note number and gets the same 404 as an unknown trip. When
      // the trip is found, its order is set as well, so it can be used below without a test.
      if (!t || !t->contains("deliveryNoteNumber")) return LoopbackReply::json(404, R"({"error":"not_found"})");
      // The volume comes from the plan, which equals the delivered volume because trip() sets both
      // from one value. The ordered and cumulated volumes belong to the whole order.
      Json note = {{"number", (*t)["deliveryNoteNumber"]},
                   {"status", "signed"},
                   {"date", t->value("deliveredAt", "")},
                   {"volumeM3", t->value("plannedVolumeM3", 0.0)},
                   {"orderedM3", order->value("requestedVolumeM3", 0.0)},
                   {"cumulatedM3", order->value("deliveredVolumeM3", 0.0)},
                   {"driver", "Rachid Meziane"},
                   {"customer", {{"name", "Chantiers Amrani"}}},
                   {"plant", {{"name", "Demo plant"}}},
                   {"vehicle", (*t)["vehicle"]},
                   {"site", order->contains("site") ? (*order)["site"] : Json(nullptr)}};
      if (order->contains("mix")) note["mix"] = (*order)["mix"];
      return LoopbackReply::json(200, Json{{"deliveryNote", note}}.dump());
    }
    return LoopbackReply::json(404, R"({"error":"not_found"})");
  });
  server.on("GET", base + "/pump-bookings", [p](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"bookings", p->bookings}}.dump());
  });
  server.on("POST", base + "/pump-bookings", [p](const RecordedRequest& request) {
    const Json body = bodyOf(request);
    Json booking = {{"id", "pb-" + std::to_string(p->nextBooking++)},
                    {"status", "pending"},
                    {"date", body.value("date", "")},
                    {"startAt", body.value("startAt", "")},
                    {"hours", body.value("hours", 4.0)}};
    // Keeps just the site's name, so a later change of the site does not reach the booking. An
    // unknown site id is left out.
    if (body.contains("constructionSiteId")) {
      const Json site = siteRef(*p, body.value("constructionSiteId", ""));
      if (site.is_object()) booking["constructionSite"] = {{"name", site.value("name", "")}};
    }
    p->bookings.push_back(booking);
    return LoopbackReply::json(201, Json{{"booking", booking}}.dump());
  });
  server.on("GET", base + "/rental-notes", [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"totals", {{"amountTtc", 72634.5}}}, {"notes", rentalNotes()}}.dump());
  });
  server.on("GET", base + "/rental-notes/*", [base](const RecordedRequest& request) {
    // Null stands for an unknown id. The detail already has its "note" and "plant" fields, so it
    // is sent without another wrapper.
    Json note = rentalNoteDetail(clientIdAfter(request, base + "/rental-notes/"));
    if (note.is_null()) return LoopbackReply::json(404, R"({"error":"not_found"})");
    return LoopbackReply::json(200, note.dump());
  });
}

}  // namespace demo
