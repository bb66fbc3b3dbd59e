// The fleet of the demonstration backend: the signed-in member, 30 vehicles of every
// kind with fresh, stale and missing positions (one over the speed limit), their drivers,
// a paper summary and the trackers' alerts.
#include "demo_fleet.h"

#include "demo_documents.h"
#include "demo_home.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "demo_common.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// Seven entries, picked with i % 7 in vehicles(); a change in their number must be made to both
// the modulus and the division there.
const char* const kCategories[] = {"Malaxeur", "Pompe", "Camion benne", "Chargeuse", "Citerne", "Voiture", "Bus"};

// Index 19 gives category 19 % 7 = 5 and number 19 / 7 + 1 = 3, hence the name. The index must be
// one that liveFixes() does not skip: 19 % 6 = 1 and 19 % 9 = 1 pass, and 19 % 5 = 4 keeps it from
// being stale. Its id is "v20", as ids start at 1.
constexpr int kSpeeding = 19;  // "Voiture 3", live

std::string vehicleId(int i) { return "v" + std::to_string(i + 1); }
std::string driverId(int i) { return "d" + std::to_string(i + 1); }

// Shared by vehicles() and drivers(), so a driver reads the same from both sides. The phone's last
// digit is i % 10, so drivers ten apart have the same number.
Json driverRef(int i) {
  return {{"id", driverId(i)},
          {"name", "Driver " + std::to_string(i + 1)},
          {"phone", "+21355012340" + std::to_string(i % 10)}};
}

}  // namespace

// Every property follows from the index by a remainder, so each call gives the same rows and the
// other functions can repeat a test to agree with them. Index 19 gets plate "10703-19-16", from
// 10000 + 19 * 37; indexes 5, 16 and 27 are in maintenance.
Json vehicles() {
  Json list = Json::array();
  for (int i = 0; i < 30; ++i) {
    Json v = {{"id", vehicleId(i)},
              {"organizationId", kOrg},
              {"name", std::string(kCategories[i % 7]) + " " + std::to_string(i / 7 + 1)},
              {"plate", std::to_string(10000 + i * 37) + "-1" + std::to_string(i % 10) + "-16"},
              {"category", kCategories[i % 7]},
              {"operationalStatus", i % 11 == 5 ? "maintenance" : "active"}};
    // liveFixes() skips the same i % 6 == 5 indexes; change both together, or a vehicle without a
    // tracker would report a position.
    if (i % 6 != 5) v["deviceId"] = "dev-" + std::to_string(i + 1);
    // Parked at one of the company sites (demo_sites.cc), a fifth of them out.
    const char* const bases[] = {"base-rouiba", "base-baba-ali", "base-oued-smar", "base-garage"};
    // The test also keeps the subscript inside the four bases, since remainder 4 never reaches the
    // array. Such a vehicle has no currentSiteId key at all.
    if (i % 5 != 4) v["currentSiteId"] = bases[i % 5];
    // drivers() repeats this test to list the vehicle under its driver. Index 3, for one, leaves
    // "v4" without a driver and "d4" without a vehicle.
    if (i % 4 != 3) v["driver"] = driverRef(i);
    list.push_back(std::move(v));
  }
  return list;
}

// Answers an object keyed by vehicle id, not a list. Ages are counted back from the call, so a
// position stays as fresh or as stale however long the backend runs.
Json liveFixes() {
  Json fixes = Json::object();
  for (int i = 0; i < 30; ++i) {
    // Drops indexes 5, 11, 17, 23 and 29 for want of a tracker, and 4, 13 and 22 as silent ones,
    // which leaves 22 positions.
    if (i % 6 == 5 || i % 9 == 4) continue;  // no tracker, or never reported
    const bool stale = i % 5 == 2;
    // Positions form a grid of six latitudes by five longitudes, so no two vehicles overlap. Index
    // 2 is stale at 3 hours and 2 minutes, while index 0 is 20 seconds old. Speed is zero just
    // where the ignition is off, both from i % 3.
    fixes[vehicleId(i)] = {{"latitude", 36.70 + 0.012 * (i % 6)},
                           {"longitude", 3.00 + 0.015 * (i / 6)},
                           {"speedKmh", i % 3 == 0 ? 0.0 : 12.5 + i},
                           {"fixTime", isoAgo(stale ? 3 * 3600 + i * 60 : 20 + i)},
                           {"stale", stale},
                           {"telemetry", {{"ignition", i % 3 != 0}, {"satellites", 9}}}};
  }
  // A light vehicle over the limit, with its tracker's alarm.
  fixes[vehicleId(kSpeeding)]["speedKmh"] = 96;
  // Adds to the telemetry built in the loop, keeping its ignition and satellites. Were this
  // vehicle skipped above, the subscripts would create an entry with no coordinates.
  fixes[vehicleId(kSpeeding)]["telemetry"]["alarms"] = Json::array({"overspeed"});
  return {{"fixes", fixes}};
}

Json trackerAlerts() {
  const char* kinds[] = {"overspeed", "geofenceExit", "harshBraking", "ignitionOn", "powerCut"};
  // Ages grow by 1800 seconds from 300, which gives the newest first order. The first alert goes
  // to the speeding vehicle, the others to "v5", "v9", "v13" and "v17". The payloads below are
  // attached by position, so reordering kinds would put them on the wrong alerts; the zone exit's
  // 2100 seconds equal 300 + 1 * 1800.
  Json list = Json::array();
  for (int i = 0; i < 5; ++i)
    list.push_back({{"id", "ga-" + std::to_string(i + 1)},
                    {"vehicleId", vehicleId(i == 0 ? kSpeeding : i * 4)},
                    {"kind", kinds[i]},
                    {"createdAt", isoAgo(300 + i * 1800)}});
  // The zone exit tells where and from which zone.
  list[1]["payload"] = {{"transition", "geofence_exit"},
                        {"geofenceName", "Centrale Oued Smar"},
                        {"message", "Left the plant's zone with a loaded drum"},
                        {"position", {{"latitude", 36.7241}, {"longitude", 3.1822}, {"fixTime", isoAgo(2100)}}}};
  // The 96 repeats the speed set in liveFixes(), so alert and live position tell the same story.
  list[0]["payload"] = {{"title", "Over the speed limit"}, {"message", "96 km/h on a 80 km/h road"}};
  return {{"alerts", list}};
}

// Rows are pushed in index order, and driverFile() relies on it to turn a row's position back into
// the driver's index.
Json drivers() {
  Json list = Json::array();
  for (int i = 0; i < 30; ++i) {
    Json d = driverRef(i);
    d["organizationId"] = kOrg;
    // A driver without a vehicle gets an empty list, so the key is present in every row.
    d["vehicles"] = i % 4 != 3 ? Json::array({{{"id", vehicleId(i)}, {"plate", "demo"}}}) : Json::array();
    list.push_back(std::move(d));
  }
  return list;
}

namespace {

// The dispatcher's permissions; an administrator holds these and the administration's,
// the GPS installer's, the reports' and the other modules' reading rights.
Json permissionsOf(bool administrator) {
  // Both roles start from this list, so a key added here reaches the administrator too.
  Json keys = {"vehicles.read",
               "vehicles.update",
               "gps.live.read",
               "drivers.read",
               "drivers.manage",
               "maintenance.read",
               "maintenance.manage",
               "alerts.read",
               "alerts.acknowledge",
               "plant.read",
               "plant.manage",
               "planning.read",
               "planning.manage",
               "planning.schedule",
               "deliveries.read",
               "deliveries.manage",
               "deliveries.load",
               "deliveries.execute",
               "deliveries.allocate",
               "concrete.requests.create",
               "missions.read",
               "missions.manage",
               "sites.read",
               "gps.history.read",
               "communications.messages.read",
               "communications.messages.use",
               "communications.calls.use",
               "communications.agreements.confirm"};
  if (administrator)
    for (const char* key : {"users.read",
                            "users.manage",
                            "users.requests.review",
                            "roles.read",
                            "roles.manage",
                            "vehicles.create",
                            "drivers.create",
                            "drivers.update",
                            "gps.devices.read",
                            "gps.devices.manage",
                            "gps.geofences.read",
                            "gps.geofences.manage",
                            "gps.events.read",
                            "gps.export",
                            "reports.export",
                            "sites.manage",
                            "alerts.manage",
                            "lab.read",
                            "lab.manage",
                            "lab.release",
                            "calibration.read",
                            "calibration.manage",
                            "quality.read",
                            "quality.report",
                            "client.portal.use",
                            "stock.read",
                            "purchasing.read",
                            "purchasing.request",
                            "purchasing.approve",
                            "purchasing.manage",
                            "stock.manage",
                            "stock.value.read",
                            "purchasing.invoices.manage",
                            "purchasing.manage",
                            "purchasing.quotes.manage",
                            "suppliers.evaluate",
                            "crm.read",
                            "crm.manage",
                            "communications.ptt.channels.manage",
                            "communications.recordings.listen",
                            "assistant.use"})
      keys.push_back(key);
  return keys;
}

}  // namespace

// The one flag picks user, role and permissions together, so they cannot disagree. The second
// membership is the same for both accounts.
Json memberDocument(bool administrator) {
  const char* email = administrator ? "admin@demo.test" : "dispatch@demo.test";
  const char* name = administrator ? "Demo Administrator" : "Demo Dispatcher";
  return {{"user", {{"id", administrator ? "u-admin" : "u-demo"}, {"email", email}, {"name", name}}},
          {"memberships",
           Json::array({{{"orgId", kOrg},
                         {"role", administrator ? "admin" : "manager"},
                         {"organization", {{"id", kOrg}, {"name", "Demo plant"}, {"timezone", "Africa/Algiers"}}},
                         {"permissions", permissionsOf(administrator)}},
                        drivingMembership()})}};
}

namespace {

constexpr long kDay = 24 * 3600;

// One driving licence per driver, running out at a time that depends on the driver: some
// long ahead, some within the month (one of them 20 days ahead), some already past.
Json licencesOf(int i) {
  // Read in parallel with status, by i % 5. Expiry is isoAgo of the negated value, so a positive
  // entry lies ahead and -5 days lies in the past. Driver index 7 takes row 2: "lic-d8", number
  // "DZ-16259", expired five days ago yet "verified", as the two states are independent.
  const long ahead[] = {400 * kDay, 20 * kDay, -5 * kDay, 200 * kDay, 3 * kDay};
  const char* status[] = {"verified", "unverified", "verified", "unverified", "verified"};
  return Json::array({{{"id", "lic-" + driverId(i)},
                       {"driverId", driverId(i)},
                       {"licenseNumber", "DZ-" + std::to_string(16000 + i * 37)},
                       {"licenseCategory", "C"},
                       {"issuingAuthority", "Wilaya d'Alger"},
                       {"issuedAt", isoAgo(3 * 365 * kDay)},
                       {"expiresAt", isoAgo(-ahead[i % 5])},
                       {"verificationStatus", status[i % 5]}}});
}

// A driver's file: the driver with its licences; the other sections are empty.
LoopbackReply driverFile(const RecordedRequest& request, const std::string& api) {
  // "d3/licenses" under the prefix gives the driver's id, then the section; "d3" alone asks for
  // the driver itself.
  const std::vector<std::string> segments = segmentsAfter(request.path, api + "/drivers/");
  Json list = drivers();
  // The empty test comes first in the condition because segments[0] does not exist when nothing
  // follows the prefix.
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&](const Json& d) { return !segments.empty() && d.value("id", "") == segments[0]; });
  if (found == list.end())
    return LoopbackReply::json(404, Json{{"error", "not_found"}, {"message", "Driver not found"}}.dump());
  const int index = static_cast<int>(found - list.begin());
  const std::string section = segments.size() > 1 ? segments[1] : "";
  if (section.empty()) return LoopbackReply::json(200, Json{{"driver", *found}}.dump());
  if (section == "licenses") return LoopbackReply::json(200, Json{{"licenses", licencesOf(index)}}.dump());
  // Any other section name is echoed as the key of an empty list, so "d3/trips" answers 200 with
  // "trips": [] and not an error.
  return LoopbackReply::json(200, Json{{section, Json::array()}}.dump());
}

}  // namespace

// The vehicle and driver lists hold no times, so they are built once here and replayed. Positions,
// alerts and the papers summary are computed at each request, because they depend on the clock or
// on papers filed meanwhile.
void addFleet(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/vehicles", LoopbackReply::json(200, vehicles().dump()));
  server.on("GET", api + "/vehicles/papers-summary",
            [](const RecordedRequest&) { return LoopbackReply::json(200, papersSummary().dump()); });
  server.on("GET", api + "/drivers", LoopbackReply::json(200, drivers().dump()));
  // The prefix is captured by value, as the handler runs after this function has returned and the
  // caller's string may be gone.
  server.on("GET", api + "/drivers/*", [api](const RecordedRequest& request) { return driverFile(request, api); });
  server.on("GET", api + "/positions/live",
            [](const RecordedRequest&) { return LoopbackReply::json(200, liveFixes().dump()); });
  server.on("GET", api + "/alerts",
            [](const RecordedRequest&) { return LoopbackReply::json(200, trackerAlerts().dump()); });
}

}  // namespace demo
