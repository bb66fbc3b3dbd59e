/*
 * Keeps the missions in memory and answers the routes that list, create, edit, assign and move
 * them. addMissions fills one shared store and registers the handlers; missionRows and
 * missionsOfSite read that same store, so a change made by a request shows in them too, and before
 * addMissions they give an empty array. Stored rows hold the ids of vehicles, drivers and sites,
 * and the details are embedded in a copy when a row goes out. Status changes made by requests go
 * through moveTo, which also writes the history, while the version is raised separately once an
 * edit is accepted.
 */
#include "demo_missions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "demo_common.h"
#include "demo_concrete.h"
#include "demo_fleet.h"
#include "demo_sites.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// The statuses a mission may move to from each status, as the server checks them.
const std::vector<std::pair<std::string, std::vector<std::string>>> kNext = {
    {"draft", {"assigned", "cancelled"}},
    {"assigned", {"in_progress", "cancelled"}},
    {"in_progress", {"loaded", "en_route", "completed", "cancelled"}},
    {"loaded", {"en_route", "cancelled"}},
    {"en_route", {"arrived", "completed", "cancelled"}},
    {"arrived", {"unloading", "cancelled"}},
    {"unloading", {"returning", "completed", "cancelled"}},
    {"returning", {"completed", "cancelled"}},
};

// A status without an entry in kNext is final, which is the case for completed and cancelled.
// Staying in place is refused as well: arrived to arrived is false, and so is draft to
// in_progress, because assigned comes between them.
bool mayMove(const std::string& from, const std::string& to) {
  for (const auto& [status, next] : kNext)
    if (status == from) return std::find(next.begin(), next.end(), to) != next.end();
  return false;
}

// The way a seeded mission went to reach its status.
std::vector<std::string> wayTo(const std::string& status) {
  // Cancelled is not a step of the full way below; a seeded one is taken to have been cancelled
  // after its assignment.
  if (status == "cancelled") return {"draft", "assigned", "cancelled"};
  const std::vector<std::string> full = {"draft",   "assigned",  "in_progress", "loaded",   "en_route",
                                         "arrived", "unloading", "returning",   "completed"};
  const auto end = std::find(full.begin(), full.end(), status);
  // One past the match, so the status itself is included: "loaded" gives draft, assigned,
  // in_progress, loaded. A status not found gives the full way.
  return {full.begin(), end == full.end() ? full.end() : end + 1};
}

struct Missions {
  Json rows = Json::array();
  // The seeds take numbers 1 to 25. Adding a seed means raising this too, or the first created
  // mission would repeat the id and number of the last seed.
  int nextNumber = 26;
  // One counter for the whole store, so history ids do not repeat between missions.
  int nextHistory = 1;

  // Uses up an id at each call. previous is a Json so that the first entry can carry null.
  Json historyEntry(const Json& previous, const std::string& status, const std::string& at) {
    return {{"id", "mh-" + std::to_string(nextHistory++)},
            {"previousStatus", previous},
            {"newStatus", status},
            {"changedAt", at}};
  }
};

// Null until addMissions runs, which the functions outside the handlers have to check.
std::shared_ptr<Missions> shared;

struct Seed {
  const char* status;
  const char* type;
  int vehicle;  // 1-based fleet index; 0 for none
  int driver;   // 0 for none
  // Empty for none, but not null: seed reads its first character.
  const char* site;
  int startHours;  // from now, negative in the past
};

// Mixers are v1, v8, v15, v22, v29; pumps v2, v9, v16, v23, v30; tippers v3, v10, v17, v24;
// cars v6, v13, v20, v27.
const Seed kSeeds[] = {
    {"completed", "concrete_delivery", 1, 1, "site-bez", -75},
    {"completed", "concrete_delivery", 8, 8, "site-cheraga", -74},
    {"completed", "pump", 2, 2, "site-cheraga", -73},
    {"cancelled", "concrete_delivery", 15, 15, "site-birtouta", -52},
    {"completed", "transport", 3, 3, "", -50},
    {"completed", "concrete_delivery", 22, 22, "site-zeralda", -49},
    {"completed", "service", 6, 6, "", -30},
    {"completed", "concrete_delivery", 29, 29, "site-bez", -27},
    {"cancelled", "pump", 9, 10, "site-husseindey", -26},
    {"returning", "concrete_delivery", 1, 1, "site-bez", -3},
    {"unloading", "concrete_delivery", 8, 8, "site-cheraga", -2},
    {"arrived", "pump", 16, 14, "site-cheraga", -2},
    {"en_route", "concrete_delivery", 15, 15, "site-birtouta", -1},
    {"en_route", "concrete_delivery", 22, 22, "site-bez", -1},
    {"en_route", "transport", 10, 10, "", -1},
    {"loaded", "concrete_delivery", 29, 29, "site-husseindey", 0},
    {"in_progress", "service", 13, 13, "", 0},
    {"in_progress", "concrete_delivery", 1, 1, "site-birtouta", 1},
    {"assigned", "concrete_delivery", 8, 8, "site-bez", 3},
    {"assigned", "pump", 23, 22, "site-birtouta", 4},
    {"assigned", "concrete_delivery", 15, 15, "site-cheraga", 20},
    {"assigned", "transport", 17, 17, "", 22},
    {"assigned", "other", 27, 26, "", 26},
    {"draft", "concrete_delivery", 0, 0, "site-husseindey", 27},
    {"draft", "pump", 30, 0, "site-bez", 44},
};

// Padded to four digits: 7 gives MS-2025-0007 in 2025. The year is that of the call, not of the
// mission's planned start.
std::string missionNumber(int n) {
  char text[24];
  std::snprintf(text, sizeof text, "MS-%s-%04d", localToday().substr(0, 4).c_str(), n);
  return text;
}

void seed(Missions& m) {
  int n = 0;
  for (const Seed& s : kSeeds) {
    ++n;
    // A start of -75 hours becomes 270000 seconds ago; one of 3 hours ahead becomes -10800, which
    // isoAgo places in the future.
    const long start = -3600L * s.startHours;  // isoAgo counts back
    const std::string type = s.type;
    // Planned for three hours and created 20 hours before the start. For starts 20 hours or more
    // ahead that would not be in the past, so at least 300 seconds per number is used: mission 23,
    // 26 hours ahead, is created 6900 seconds ago.
    Json row = {{"id", "mis-" + std::to_string(n)},
                {"organizationId", kOrg},
                {"missionNumber", missionNumber(n)},
                {"status", s.status},
                {"missionType", type},
                {"scheduledStart", isoAgo(start)},
                {"scheduledEnd", isoAgo(start - 3 * 3600)},
                {"createdAt", isoAgo(std::max(start + 20 * 3600, 300L * n))},
                {"version", 1}};
    if (s.vehicle) row["vehicleId"] = "v" + std::to_string(s.vehicle);
    if (s.driver) row["driverId"] = "d" + std::to_string(s.driver);
    // A default by number, which the service branch below replaces, so it has to come first.
    row["originSiteId"] = n % 3 == 0 ? "base-baba-ali" : "base-rouiba";
    if (*s.site) row["constructionSiteId"] = s.site;
    if (type == "transport") {
      row["destinationSiteId"] = "base-oued-smar";
      row["instructions"] = "Sable 0/4 : 24 t vers le dépôt";
    } else if (type == "service") {
      row["originSiteId"] = "base-garage";
      row["instructions"] = "Vidange et contrôle des freins";
    } else if (type == "pump") {
      row["instructions"] = "Pompe 36 m, accès par le portail est";
    } else if (type == "concrete_delivery") {
      row["instructions"] = "Béton C25/30, 8 m³ par rotation";
    }
    // Bound to the fourth row of kSeeds, a cancelled one; reordering the seeds moves the note to
    // another mission.
    if (n == 4) row["notes"] = "Annulée : coulage reporté par le client";
    Json history = Json::array();
    Json previous = nullptr;
    const std::vector<std::string> way = wayTo(s.status);
    for (std::size_t step = 0; step < way.size(); ++step) {
      // Created, assigned an hour later, then under way from the start every half hour.
      const long ago = step == 0   ? start + 20 * 3600
                       : step == 1 ? start + 19 * 3600
                                   : start - (static_cast<long>(step) - 2) * 1800;
      // Clamped to now, so no step lies in the future. Mission 10 started 3 hours ago: in_progress
      // is stamped 10800 seconds ago, loaded 9000, and so on down to returning at 1800.
      const std::string at = isoAgo(std::max(ago, 0L));
      history.push_back(m.historyEntry(previous, way[step], at));
      if (way[step] == "in_progress") row["actualStart"] = at;
      if (way[step] == "completed") row["actualEnd"] = at;
      previous = way[step];
    }
    row["statusHistory"] = history;
    m.rows.push_back(std::move(row));
  }
}

// A mission as the answers carry it: its vehicle, driver and sites embedded.
Json shown(Json mission) {
  // Works on a copy taken by value, so the embedded details do not get into the stored row and are
  // looked up afresh for each answer.
  const Json vehicles = demo::vehicles();
  const Json drivers = demo::drivers();
  const Json& sites = constructionSiteRows();
  const Json& bases = companySiteRows();
  // A null reference adds no key, so a draft without a driver has no "driver" member at all.
  const auto put = [&mission](const char* key, Json ref) {
    if (!ref.is_null()) mission[key] = std::move(ref);
  };
  const auto refOf = [&mission](const Json& list, const char* idKey, std::initializer_list<const char*> keys) {
    const Json id = mission.value(idKey, Json());
    return id.is_string() ? summaryOf(list, id.get<std::string>(), keys) : Json(nullptr);
  };
  put("vehicle", refOf(vehicles, "vehicleId", {"id", "name", "plate"}));
  put("driver", refOf(drivers, "driverId", {"id", "name", "phone"}));
  put("constructionSite", refOf(sites, "constructionSiteId", {"id", "name", "contactName", "contactPhone"}));
  put("originSite", refOf(bases, "originSiteId", {"id", "name"}));
  put("destinationSite", refOf(bases, "destinationSiteId", {"id", "name"}));
  return mission;
}

// Both strings are copies, free to be changed. The unsigned char matters: std::tolower is
// undefined for negative values, which the bytes of accented UTF-8 text can be. "ms-2025-00" finds
// MS-2025-0012.
bool containsFolded(std::string text, std::string part) {
  for (std::string* s : {&text, &part})
    std::transform(s->begin(), s->end(), s->begin(), [](unsigned char c) { return std::tolower(c); });
  return text.find(part) != std::string::npos;
}

// Compares the stamps as text, which follows time as long as they share one ISO form. Sorting a
// copy leaves the store in its own order, and rows with equal stamps keep that order.
Json newestFirst(Json rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Json& a, const Json& b) { return a.value("createdAt", "") > b.value("createdAt", ""); });
  return rows;
}

Json listAnswer(const Missions& m, const RecordedRequest& request) {
  const std::string status = request.queryValue("status").value_or("");
  const std::string search = request.queryValue("search").value_or("");
  // strtol gives 0 for text that is no number, and the floor of 1 turns that, zero and negatives
  // into 1, for the page as well.
  const long limit = std::max(1L, std::strtol(request.queryValue("limit").value_or("100").c_str(), nullptr, 10));
  const long page = std::max(1L, std::strtol(request.queryValue("page").value_or("1").c_str(), nullptr, 10));
  Json kept = Json::array();
  for (const Json& row : newestFirst(m.rows)) {
    if (!status.empty() && row.value("status", "") != status) continue;
    if (!search.empty() && !containsFolded(row.value("missionNumber", ""), search)) continue;
    kept.push_back(row);
  }
  Json missions = Json::array();
  // Pages count from 1: with 25 rows kept and a limit of 10, page 3 covers indexes 20 to 24. A
  // page past the end is empty, while total still counts the rows that passed the filters.
  for (long i = (page - 1) * limit; i < static_cast<long>(kept.size()) && i < page * limit; ++i)
    missions.push_back(shown(kept[static_cast<std::size_t>(i)]));
  return {{"missions", missions}, {"total", kept.size()}, {"page", page}, {"limit", limit}};
}

LoopbackReply missionAnswer(const Json& row, int status = 200) {
  return LoopbackReply::json(status, Json{{"mission", shown(row)}}.dump());
}

LoopbackReply refused(int status, const char* error, const std::string& message) {
  return LoopbackReply::json(status, Json{{"error", error}, {"message", message}}.dump());
}

// Not used by create, so a new mission stays at version 1 and has no updatedAt until its first
// change.
void bump(Json& row) {
  row["version"] = row.value("version", 1) + 1;
  row["updatedAt"] = isoAgo(0);
}

// Members of `body` among `keys` set on the row; a null clears one.
void merge(Json& row, const Json& body, std::initializer_list<const char*> keys) {
  // The list of keys decides what a request may set; status, version and history are in none of
  // the callers' lists and so cannot be written directly.
  for (const char* key : keys) {
    if (!body.contains(key)) continue;
    if (body[key].is_null())
      row.erase(key);
    else
      row[key] = body[key];
  }
}

// Does not ask mayMove and does not raise the version; both are left to the caller. The notes go
// to the history entry, not to the mission's own notes.
void moveTo(Missions& m, Json& row, const std::string& to, const Json& notes) {
  // Read before the status is overwritten, or the history would name the new status twice.
  const Json previous = row.value("status", "draft");
  row["status"] = to;
  Json entry = m.historyEntry(previous, to, isoAgo(0));
  if (notes.is_string() && !notes.get<std::string>().empty()) entry["notes"] = notes;
  row["statusHistory"].push_back(std::move(entry));
  // An actual start already recorded is kept.
  if (to == "in_progress" && !row.contains("actualStart")) row["actualStart"] = isoAgo(0);
  if (to == "completed") row["actualEnd"] = isoAgo(0);
}

LoopbackReply create(Missions& m, const RecordedRequest& request) {
  const Json body = bodyOf(request);
  const std::string id = body.value("id", "");
  // Repeating a create with the same id answers the stored mission with 200, adds no second row
  // and ignores the new body.
  if (!id.empty() && findById(m.rows, id)) return missionAnswer(*findById(m.rows, id));  // sent again
  Json row = Json::object();
  merge(row, body,
        {"missionType", "vehicleId", "driverId", "originSiteId", "destinationSiteId", "constructionSiteId",
         "scheduledStart", "scheduledEnd", "instructions"});
  // Reads nextNumber before the line for missionNumber raises it, so the first mission sent
  // without an id is mis-26 with a number ending in 0026.
  row["id"] = id.empty() ? "mis-" + std::to_string(m.nextNumber) : id;
  row["organizationId"] = kOrg;
  row["missionNumber"] = missionNumber(m.nextNumber++);
  if (!row.contains("missionType")) row["missionType"] = "other";
  row["status"] = "draft";
  // Has to come before moveTo, which appends to it: a mission created with both vehicle and driver
  // ends up with two entries, draft and then assigned.
  row["statusHistory"] = Json::array({m.historyEntry(nullptr, "draft", isoAgo(0))});
  if (row.contains("vehicleId") && row.contains("driverId")) moveTo(m, row, "assigned", nullptr);
  row["createdAt"] = isoAgo(0);
  row["version"] = 1;
  m.rows.push_back(row);
  return missionAnswer(row, 201);
}

// Serves the mission itself and its assign and transition actions. A refusal returns early; an
// accepted write falls through to bump, so it raises the version by exactly one even when
// assigning also changes the status.
LoopbackReply onMission(Missions& m, const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> segments = segmentsAfter(request.path, api + "/missions/");
  Json* row = segments.empty() ? nullptr : findById(m.rows, segments[0]);
  if (!row) return refused(404, "not_found", "Mission not found");
  const std::string action = segments.size() > 1 ? segments[1] : "";
  const Json body = bodyOf(request);
  if (request.method == "GET" && action.empty()) return missionAnswer(*row);
  if (request.method == "PATCH" && action.empty()) {
    merge(*row, body,
          {"missionType", "originSiteId", "destinationSiteId", "constructionSiteId", "instructions", "notes"});
  } else if (request.method == "PATCH" && action == "assign") {
    merge(*row, body, {"vehicleId", "driverId", "scheduledStart", "scheduledEnd", "notes"});
    // A draft moves on once it has both: mis-25 has vehicle v30 and no driver, so sending a
    // driverId makes it assigned. A mission past draft takes the new vehicle or driver and keeps
    // its status.
    if (row->value("status", "") == "draft" && row->contains("vehicleId") && row->contains("driverId"))
      moveTo(m, *row, "assigned", nullptr);
  } else if (request.method == "POST" && action == "transition") {
    const std::string from = row->value("status", "draft");
    // A missing "to" reads as empty, which no status may move to, so it ends in the 409 below.
    const std::string to = body.value("to", "");
    if (!mayMove(from, to)) return refused(409, "invalid_transition", "A mission cannot go from " + from + " to " + to);
    moveTo(m, *row, to, body.value("notes", Json()));
  } else {
    return refused(404, "not_found", "Not found");
  }
  bump(*row);
  return missionAnswer(*row);
}

}  // namespace

// The handlers capture the shared pointer, so they keep the store they were registered with.
// Calling this again would point missionRows and missionsOfSite at a newly seeded store.
void addMissions(testsupport::LoopbackServer& server, const std::string& api) {
  shared = std::make_shared<Missions>();
  seed(*shared);
  std::shared_ptr<Missions> m = shared;
  server.on("GET", api + "/missions",
            [m](const RecordedRequest& request) { return LoopbackReply::json(200, listAnswer(*m, request).dump()); });
  server.on("POST", api + "/missions", [m](const RecordedRequest& request) { return create(*m, request); });
  server.on("*", api + "/missions/*", [m, api](const RecordedRequest& request) { return onMission(*m, request, api); });
}

// Feeds the "missions" synchronisation scope, in the store's order rather than newest first.
Json missionRows() {
  if (!shared) return Json::array();
  Json rows = Json::array();
  for (const Json& row : shared->rows) rows.push_back(shown(row));
  return rows;
}

// Newest first, like the list route, but without paging.
Json missionsOfSite(const std::string& siteId) {
  Json rows = Json::array();
  if (!shared) return rows;
  for (const Json& row : newestFirst(shared->rows))
    if (row.value("constructionSiteId", "") == siteId) rows.push_back(shown(row));
  return rows;
}

}  // namespace demo
