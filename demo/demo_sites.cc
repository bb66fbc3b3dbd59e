/*
 * Serves the company's sites and the construction sites, keeping edits in memory. The company rows
 * live in one static list behind bases(); the construction rows come from constructionSiteRows()
 * and are changed in place. Creating and patching go through the same two functions for both
 * kinds. Counts, zones and today's active sites are worked out on each request from the current
 * rows, missions and orders, so an edit shows in the next answer.
 */
#include "demo_sites.h"

#include <memory>
#include <set>
#include <vector>

#include "demo_common.h"
#include "demo_concrete.h"
#include "demo_fleet.h"
#include "demo_missions.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// The rows state what sets them apart; the loop at the end adds the shared keys. A row without
// radiusM, like the head office, has no watched circle, since geofences() skips it.
Json seededBases() {
  Json bases = {{{"id", "base-rouiba"},
                 {"name", "Centrale Rouiba"},
                 {"type", "concrete_plant"},
                 {"address", "Zone industrielle, Rouiba"},
                 {"latitude", 36.735},
                 {"longitude", 3.283},
                 {"radiusM", 400},
                 {"geofenceId", "gf-rouiba"},
                 {"notes", "Centrale principale, deux malaxeurs de 3 m³"}},
                {{"id", "base-baba-ali"},
                 {"name", "Centrale Baba Ali"},
                 {"type", "concrete_plant"},
                 {"address", "Baba Ali, Birtouta"},
                 {"latitude", 36.664},
                 {"longitude", 3.046},
                 {"radiusM", 350}},
                {{"id", "base-oued-smar"},
                 {"name", "Dépôt Oued Smar"},
                 {"type", "depot"},
                 {"address", "Oued Smar, Alger"},
                 {"latitude", 36.712},
                 {"longitude", 3.150},
                 {"radiusM", 250}},
                // Where two of the fleet's trackers report (demo_fleet.cc), so that the bases
                // screen shows trucks inside.
                {{"id", "base-dely-ibrahim"},
                 {"name", "Parc Dely Ibrahim"},
                 {"type", "depot"},
                 {"address", "Dely Ibrahim"},
                 {"latitude", 36.712},
                 {"longitude", 3.0075},
                 {"radiusM", 800}},
                {{"id", "base-garage"},
                 {"name", "Garage Dar El Beïda"},
                 {"type", "garage"},
                 {"address", "Dar El Beïda"},
                 {"latitude", 36.713},
                 {"longitude", 3.212},
                 {"radiusM", 150}},
                {{"id", "base-hydra"},
                 {"name", "Siège Hydra"},
                 {"type", "office"},
                 {"address", "Chemin Mackley, Hydra"},
                 {"latitude", 36.742},
                 {"longitude", 3.030}},
                {{"id", "base-reghaia"},
                 {"name", "Ancien dépôt Réghaïa"},
                 {"type", "depot"},
                 {"address", "Réghaïa"},
                 {"status", "inactive"},
                 {"latitude", 36.738},
                 {"longitude", 3.340}}};
  for (Json& base : bases) {
    base["organizationId"] = kOrg;
    // Fills in only a missing status, so the closed depot stays inactive.
    if (!base.contains("status")) base["status"] = "active";
    base["version"] = 1;
  }
  return bases;
}

// Built at the first call and returned by reference, so that created and patch change the stored
// rows. Code that adds keys for an answer must work on a copy, as countedBases does.
Json& bases() {
  static Json rows = seededBases();
  return rows;
}

// How many vehicles are parked at each company site, as the list counts them.
Json countedBases() {
  Json rows = bases();
  // The demo:: prefix is needed: inside its own initialiser the name vehicles already means this
  // variable.
  const Json vehicles = demo::vehicles();
  for (Json& base : rows) {
    int parked = 0;
    for (const Json& vehicle : vehicles) parked += vehicle.value("currentSiteId", "") == base["id"] ? 1 : 0;
    base["_count"] = {{"vehicles", parked}};
  }
  return rows;
}

// A construction site with its mission count, as the list and the edits answer it.
Json countedSite(Json site) {
  // The site came in by value, so _count goes out in the answer and not into the stored row.
  site["_count"] = {{"missions", missionsOfSite(site.value("id", "")).size()}};
  return site;
}

LoopbackReply siteAnswer(const Json& site, int status = 200) {
  return LoopbackReply::json(status, Json{{"site", site}}.dump());
}

LoopbackReply refused(int status, const char* error, const char* message) {
  return LoopbackReply::json(status, Json{{"error", error}, {"message", message}}.dump());
}

// A new site from the draft: the id the client chose when it sent one.
LoopbackReply created(Json& list, const RecordedRequest& request, const std::string& prefix) {
  Json site = bodyOf(request);
  if (site.value("name", "").empty()) return refused(400, "validation", "A name is required");
  const std::string id = site.value("id", "");
  // A draft sent again with a known id gets the stored row back with 201, and nothing is added or
  // changed, so a repeat makes no duplicate.
  if (!id.empty())
    if (Json* again = findById(list, id)) return siteAnswer(*again, 201);
  site.erase("orgId");
  // Without a client id the number comes from the list's length: after the seven seeded company
  // sites the next is base-8.
  site["id"] = id.empty() ? prefix + std::to_string(list.size() + 1) : id;
  site["organizationId"] = kOrg;
  site["status"] = "active";
  site["version"] = 1;
  site["createdAt"] = isoAgo(0);
  // Adding a row may move the others in memory, so a pointer got earlier from findById must not be
  // used after this. The answer uses the local copy.
  list.push_back(site);
  return siteAnswer(site, 201);
}

// Merges a partial edit into a stored row: a key absent from the body stays as it is, a null
// removes the key, and another value replaces the old one whole, nested objects included.
void patch(Json& site, const Json& body) {
  for (const auto& [key, value] : body.items()) {
    // A version in the body is ignored, not compared with the stored one.
    if (key == "id" || key == "orgId" || key == "organizationId" || key == "version") continue;
    if (value.is_null())
      site.erase(key);
    else
      site[key] = value;
  }
  // Goes up on each patch, even an empty one; a row without a version counts as 1 and becomes 2.
  site["version"] = site.value("version", 1) + 1;
  site["updatedAt"] = isoAgo(0);
}

// The vehicles that worked for a site, from its missions, the latest first.
Json vehiclesOf(const std::string& siteId) {
  Json visits = Json::array();
  std::set<std::string> seen;
  for (const Json& mission : missionsOfSite(siteId)) {
    // Keeps the first mission met for each vehicle. Nothing is sorted here, so lastMissionAt
    // relies on missionsOfSite giving the latest first. A mission with a vehicle must carry a
    // vehicleId too.
    if (!mission.contains("vehicle") || !seen.insert(mission["vehicleId"].get<std::string>()).second) continue;
    visits.push_back({{"vehicle", mission["vehicle"]}, {"lastMissionAt", mission.value("scheduledStart", "")}});
  }
  return visits;
}

// The sites of the same name for the pin copy: the demonstration's names are all distinct.
Json sameName(const Json& site) {
  Json preview = {{"name", site.value("name", "")}, {"tooGeneral", false}, {"groups", Json::array()}};
  if (site.contains("latitude")) preview["latitude"] = site["latitude"];
  if (site.contains("longitude")) preview["longitude"] = site["longitude"];
  return preview;
}

LoopbackReply onConstructionSite(const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> segments = segmentsAfter(request.path, api + "/construction-sites/");
  // For a path ending in site-bez/missions the first segment is the id and the second the action.
  // The pointer leads into the shared rows, so a PATCH through it is kept.
  Json* site = segments.empty() ? nullptr : findById(constructionSiteRows(), segments[0]);
  if (!site) return refused(404, "not_found", "Site not found");
  const std::string action = segments.size() > 1 ? segments[1] : "";
  const auto reply = [](const Json& body) { return LoopbackReply::json(200, body.dump()); };
  if (request.method == "PATCH" && action.empty()) {
    patch(*site, bodyOf(request));
    return siteAnswer(countedSite(*site));
  }
  if (request.method == "GET" && action.empty()) return siteAnswer(countedSite(*site));
  if (request.method == "GET" && action == "missions") return reply({{"missions", missionsOfSite(segments[0])}});
  if (request.method == "GET" && action == "vehicles") return reply({{"vehicles", vehiclesOf(segments[0])}});
  if (request.method == "GET" && action == "same-name") return reply(sameName(*site));
  if (request.method == "GET" && action == "edit-lock") return reply({{"nameLocked", false}});
  if (request.method == "POST" && action == "copy-pin") return reply({{"updated", 0}});
  // Reached for an unknown action and also for a method that the action does not take, so a DELETE
  // gets 404 as well.
  return refused(404, "not_found", "Not found");
}

// The construction sites with a delivery or a mission under way today.
Json activeToday() {
  std::set<std::string> ids;
  for (const Json& mission : missionRows()) {
    // The status alone decides: a mission without one counts as under way. Of the orders below,
    // only the scheduled ones count.
    const std::string status = mission.value("status", "");
    if (status != "completed" && status != "cancelled" && status != "draft" && mission.contains("constructionSiteId"))
      ids.insert(mission["constructionSiteId"].get<std::string>());
  }
  for (const Json& order : concreteScopeRows("concreteOrders"))
    if (order.value("status", "") == "scheduled" && order.contains("constructionSiteId"))
      ids.insert(order["constructionSiteId"].get<std::string>());
  // Going through the site rows gives the ids in the order of the list and drops those that have
  // no row or whose site is inactive.
  Json list = Json::array();
  for (const Json& site : constructionSiteRows())
    if (ids.count(site.value("id", "")) && site.value("status", "active") != "inactive") list.push_back(site["id"]);
  return {{"siteIds", list}};
}

// The zones the server watches: one circle around each company site that has a radius
// (named as the site, its id the site's zone id when it has one), and the construction
// area of the Bab Ezzouar tower drawn as a polygon.
Json geofences() {
  Json zones = Json::array();
  for (const Json& base : bases()) {
    // A circle needs all three values. Five of the seeded rows have them, so with the polygon the
    // first answer holds six zones; patching radiusM to null takes one away.
    if (!base.contains("radiusM") || !base.contains("latitude") || !base.contains("longitude")) continue;
    // The Rouiba plant gives its own gf-rouiba, while base-garage becomes gf-base-garage.
    const std::string id = base.value("geofenceId", "gf-" + base.value("id", ""));
    // The centre is longitude first, the reverse of the order in which the rows list them.
    zones.push_back(
        {{"id", id},
         {"name", base.value("name", "")},
         {"version", 1},
         {"geojson",
          {{"type", "circle"}, {"center", {base["longitude"], base["latitude"]}}, {"radiusM", base["radiusM"]}}}});
  }
  zones.push_back(
      {{"id", "gf-bab-ezzouar"},
       {"name", "Chantier Tour Bab Ezzouar"},
       {"version", 1},
       {"geojson",
        {{"type", "polygon"},
         {"coordinates", {{{3.1800, 36.7230}, {3.1860, 36.7230}, {3.1860, 36.7270}, {3.1800, 36.7270}}}}}}});
  return zones;
}

}  // namespace

Json& companySiteRows() { return bases(); }

void addSites(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/geofences", [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"geofences", geofences()}}.dump());
  });
  server.on("GET", api + "/company-sites", [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"sites", countedBases()}}.dump());
  });
  server.on("POST", api + "/company-sites",
            [](const RecordedRequest& request) { return created(bases(), request, "base-"); });
  // api is captured by value because the handler runs after this function has returned. Exactly
  // one segment may follow the prefix; a deeper path gets 404.
  server.on("PATCH", api + "/company-sites/*", [api](const RecordedRequest& request) {
    const std::vector<std::string> segments = segmentsAfter(request.path, api + "/company-sites/");
    Json* base = segments.size() == 1 ? findById(bases(), segments[0]) : nullptr;
    if (!base) return refused(404, "not_found", "Site not found");
    patch(*base, bodyOf(request));
    return siteAnswer(*base);
  });
  server.on("POST", api + "/construction-sites",
            [](const RecordedRequest& request) { return created(constructionSiteRows(), request, "site-"); });
  // Registered ahead of the wildcard below, whose handler would take active-today for a site's id
  // and answer 404.
  server.on("GET", api + "/construction-sites/active-today",
            [](const RecordedRequest&) { return LoopbackReply::json(200, activeToday().dump()); });
  server.on("*", api + "/construction-sites/*",
            [api](const RecordedRequest& request) { return onConstructionSite(request, api); });
}

}  // namespace demo
