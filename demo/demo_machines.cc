// The machines, their states and places, and a change of either.
#include "demo_plant.h"

#include <string>

#include "demo_fleet.h"
#include "demo_production.h"

namespace demo {

namespace {

// The machines' state for the vehicle pages' place cards, which ask by vehicle.
std::weak_ptr<Plant> machines;

// Replaces the places and machines the plant held, so it has to run before requests start changing
// them. Among the rows, v1 carries an activeTrip, v5 has its place from GPS, and v6 stands at
// site-old, which is in neither list of places, so a PATCH cannot put it back there once it has
// moved.
void seedMachines(Plant& plant) {
  // updateEngin looks ids up in these two lists and copies the name from them, so a place absent
  // here cannot be chosen.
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

// The caller must send the version it last read. v1 is seeded at version 3, so a body with
// expectedVersion 3 succeeds and answers version 4; the same body sent again gets 409 with
// currentVersion 4. The check stands before the first write, so a refused change leaves the
// machine untouched.
LoopbackReply updateEngin(Plant& plant, Json& engin, const Json& body) {
  if (!body.contains("expectedVersion") || body["expectedVersion"] != engin["version"])
    return refusal(409, "version_conflict", {{"currentVersion", engin["version"]}});
  Json answer = Json::object();
  if (body.contains("status") && body["status"].is_string()) {
    const std::string status = textOf(body, "status");
    // The trip stays on the machine; its copy at the top of the answer points out that a machine
    // going out of use still has one. v1 set to breakdown answers with trip CR-2025-0141.
    if ((status == "breakdown" || status == "out_of_service") && engin.contains("activeTrip"))
      answer["activeTrip"] = engin["activeTrip"];
    engin["status"] = status;
  }
  if (body.contains("location")) {
    const Json& location = body["location"];
    // An explicit null clears the place, while a body without location leaves it alone.
    if (location.is_null()) {
      engin.erase("location");
    } else {
      // constructionSiteId wins when both ids are sent. With cs-2 the place becomes type
      // construction_site, name "Pont Oued Smar", isBase false. An id that is not in the chosen
      // list leaves the former place standing.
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
  // Raised before the copy below, so that the answer carries the version the next change must
  // send.
  engin["version"] = engin["version"].get<int>() + 1;
  answer["engin"] = engin;
  return LoopbackReply::json(200, answer.dump());
}

}  // namespace

// A fleet vehicle that is no machine yet becomes one, parked at one of the two bases, so
// that its place can be changed like any machine's.
static Json& machineOf(Plant& plant, const std::string& vehicleId) {
  // Looking first keeps an existing machine's version and changes. The reference returned points
  // into plant.engins, so use it before another machine is appended.
  if (Json* engin = plant.engin(vehicleId)) return *engin;
  Json engin = {{"id", vehicleId}, {"version", 1}, {"status", "available"}};
  for (const Json& vehicle : vehicles())
    if (vehicle.value("id", "") == vehicleId) engin["name"] = vehicle.value("name", vehicleId);
  // The codes of ASCII digits have the parity of the digits: v12 ends in '2' (50) and goes to
  // Rouiba, v7 ends in '7' (55) and goes to Oued Smar, as does an empty id.
  const bool rouiba = !vehicleId.empty() && vehicleId.back() % 2 == 0;
  engin["location"] = {{"type", "site"},
                       {"id", rouiba ? "site-2" : "site-1"},
                       {"name", rouiba ? "Dépôt Rouiba" : "Centrale Oued Smar"},
                       {"isBase", true}};
  plant.engins.push_back(std::move(engin));
  return plant.engins.back();
}

// Reading can write: a vehicle the plant does not know is added by machineOf at version 1, and
// from then on the PATCH route can find it.
Json vehiclePlace(const std::string& vehicleId) {
  // Holding the lock's result keeps the plant alive while engin refers into it.
  const std::shared_ptr<Plant> plant = machines.lock();
  if (!plant) return Json::object();
  const Json& engin = machineOf(*plant, vehicleId);
  Json place = {{"version", engin.value("version", 1)},
                {"locationSource", engin.value("locationSource", "manual")},
                {"canEdit", true},
                {"places", plant->places}};
  if (engin.contains("location")) place["location"] = engin["location"];
  if (place["locationSource"] == "gps") place["fixAt"] = isoNow();
  return place;
}

void addPlantMachines(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  seedMachines(*plant);
  // A weak reference, since the handlers below hold the plant themselves.
  machines = plant;
  server.on("GET", api + "/plant/engins", [plant](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"engins", plant->engins}, {"places", plant->places}}.dump());
  });
  server.on("PATCH", api + "/plant/engins/*", [plant](const RecordedRequest& request) {
    // The prefix is spelled out here, so it must agree with api, which main sets to "/api/v1". An
    // empty or deeper path does not give exactly one piece and is answered as unknown.
    const auto pieces = segmentsAfter(request.path, "/api/v1/plant/engins/");
    Json* engin = pieces.size() == 1 ? plant->engin(pieces[0]) : nullptr;
    if (!engin) return unknown(request);
    return updateEngin(*plant, *engin, bodyOf(request));
  });
}

}  // namespace demo
