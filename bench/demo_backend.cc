// A small backend with demonstration data, for trying the application signed in and for
// measuring it there: a password sign-in for any address, one organisation whose member
// may read the fleet, 30 vehicles of every kind with fresh, stale and missing positions,
// their drivers and a paper summary, today's concrete plan (demo_concrete.cc), and the
// plant's day, stock, machines and customers (demo_production.cc). The concrete plan's
// routes come first and leave the ids they do not hold to the plant's. Everything else
// is answered 404 and printed, so that a screen asking for something the demonstration
// lacks shows up in the terminal.
//
//   demo_backend [port]     (default 18480; the application is built with
//                            -DTOLBRENN_API_BASE_URL=http://127.0.0.1:<port>)
#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "demo_concrete.h"
#include "demo_production.h"
#include "support/loopback_server.h"

namespace {

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// The membership in me(), the vehicles and the drivers all carry this one id, and the concrete day
// is given it too, so that the data belongs to the organisation signed in to.
constexpr const char* kOrg = "o-demo";

// The 7 used as modulus and divisor in vehicles() is the length of this array; adding a category
// means changing it there too.
const char* const kCategories[] = {"Malaxeur", "Pompe", "Camion benne", "Chargeuse", "Citerne", "Voiture", "Bus"};

std::string isoAgo(int seconds) {
  std::time_t at = std::time(nullptr) - seconds;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&at));
  return text;
}

// Ids count from 1 while the loops count from 0: index 0 is v1 and d1. Vehicles, positions,
// drivers and papers are matched through these ids, so all of them must use the same index.
std::string vehicleId(int i) { return "v" + std::to_string(i + 1); }
std::string driverId(int i) { return "d" + std::to_string(i + 1); }

// Only the last digit of the phone number varies, so drivers ten apart, such as d1, d11 and d21,
// share a number.
Json driverRef(int i) {
  return {{"id", driverId(i)},
          {"name", "Driver " + std::to_string(i + 1)},
          {"phone", "+21355012340" + std::to_string(i % 10)}};
}

// Each property follows its own remainder of the index, which mixes the cases yet gives the same
// fleet on every run. Index 9 is v10, "Pompe 2", plate 10333-19-16, active, with a device and a
// driver.
Json vehicles() {
  Json list = Json::array();
  for (int i = 0; i < 30; ++i) {
    Json v = {{"id", vehicleId(i)},
              {"organizationId", kOrg},
              {"name", std::string(kCategories[i % 7]) + " " + std::to_string(i / 7 + 1)},
              {"plate", std::to_string(10000 + i * 37) + "-1" + std::to_string(i % 10) + "-16"},
              {"category", kCategories[i % 7]},
              {"operationalStatus", i % 11 == 5 ? "maintenance" : "active"}};
    // The five vehicles left without a device, v6, v12, v18, v24 and v30, are skipped by the same
    // test in liveFixes(); the two conditions have to change together.
    if (i % 6 != 5) v["deviceId"] = "dev-" + std::to_string(i + 1);
    // drivers() repeats this test, so that a vehicle without a driver and a driver without a
    // vehicle agree from both sides.
    if (i % 4 != 3) v["driver"] = driverRef(i);
    list.push_back(std::move(v));
  }
  return list;
}

// Of the 30 vehicles, 22 get a position: five have no device and three more, v5, v14 and v23, have
// one but no fix. Those left out are absent from the object rather than null.
Json liveFixes() {
  Json fixes = Json::object();
  for (int i = 0; i < 30; ++i) {
    if (i % 6 == 5 || i % 9 == 4) continue;  // no tracker, or never reported
    // Four of the vehicles that remain are stale: v3, v8, v13 and v28. Their fixes are over three
    // hours old, v3's being 3 h 2 min, while a fresh one is 20 to 49 seconds old.
    const bool stale = i % 5 == 2;
    // Positions form a grid, six to a column of equal longitude: v10 stands at 36.736, 3.015.
    // Speed and ignition use the same remainder, so a vehicle at 0 km/h has its ignition off.
    fixes[vehicleId(i)] = {{"latitude", 36.70 + 0.012 * (i % 6)},
                           {"longitude", 3.00 + 0.015 * (i / 6)},
                           {"speedKmh", i % 3 == 0 ? 0.0 : 12.5 + i},
                           {"fixTime", isoAgo(stale ? 3 * 3600 + i * 60 : 20 + i)},
                           {"stale", stale},
                           {"telemetry", {{"ignition", i % 3 != 0}, {"satellites", 9}}}};
  }
  return {{"fixes", fixes}};
}

Json drivers() {
  Json list = Json::array();
  for (int i = 0; i < 30; ++i) {
    Json d = driverRef(i);
    d["organizationId"] = kOrg;
    // A driver without a vehicle gets an empty array, not a missing field. The outer Json::array
    // keeps the single vehicle a list of one object.
    d["vehicles"] = i % 4 != 3 ? Json::array({{{"id", vehicleId(i)}, {"plate", "demo"}}}) : Json::array();
    list.push_back(std::move(d));
  }
  return list;
}

// The counts must agree with the worst state beside them: index 2 is "expired" with one expired
// paper, index 3 "missing" with two missing, and a valid vehicle has zero throughout.
Json papersSummary() {
  const char* worst[] = {"valid", "expiring", "expired", "missing"};
  Json list = Json::array();
  for (int i = 0; i < 30; ++i)
    list.push_back({{"vehicleId", vehicleId(i)},
                    {"worst", worst[i % 4]},
                    {"expired", i % 4 == 2 ? 1 : 0},
                    {"expiring", i % 4 == 1 ? 1 : 0},
                    {"missing", i % 4 == 3 ? 2 : 0}});
  return {{"vehicles", list}};
}

Json me() {
  return {{"user", {{"id", "u-demo"}, {"email", "dispatch@demo.test"}, {"name", "Demo Dispatcher"}}},
          {"memberships",
           Json::array(
               {{{"orgId", kOrg},
                 {"role", "manager"},
                 {"organization", {{"id", kOrg}, {"name", "Demo plant"}, {"timezone", "Africa/Algiers"}}},
                 {"permissions",
                  {"vehicles.read", "vehicles.update", "gps.live.read", "drivers.read", "drivers.manage",
                   "maintenance.read", "maintenance.manage", "alerts.read", "plant.read", "plant.manage",
                   "planning.read", "planning.manage", "planning.schedule", "deliveries.read", "deliveries.manage",
                   "deliveries.load", "deliveries.execute", "deliveries.allocate", "concrete.requests.create"}}}})}};
}

// A first synchronisation: the vehicles and drivers above, the concrete day's rows
// (demo_concrete.cc), every other scope asked for empty. Each row carries the version the store keeps.
LoopbackReply snapshot(const RecordedRequest& request) {
  Json data = Json::object();
  Json scopes = Json::array();
  const std::string asked = request.queryValue("scope").value_or("");
  std::size_t start = 0;
  // The bound includes the size so that the last name is handled and then start passes the end.
  // For "vehicles,drivers" start goes 0, 9, 17 against a size of 16. An empty list makes one pass,
  // whose empty name is skipped.
  while (start <= asked.size()) {
    const std::size_t comma = std::min(asked.find(',', start), asked.size());
    const std::string name = asked.substr(start, comma - start);
    start = comma + 1;
    if (name.empty()) continue;
    Json rows = name == "vehicles" ? vehicles() : name == "drivers" ? drivers() : demo::concreteScopeRows(name);
    for (auto& row : rows) row["version"] = 1;
    scopes.push_back(name);
    data[name] = std::move(rows);
  }
  // The cursor matches the one /sync/changes answers with an empty list, so a client that has
  // taken the snapshot finds nothing newer.
  return LoopbackReply::json(200, Json{{"cursor", "1"}, {"scopes", scopes}, {"data", data}}.dump());
}

// GLib calls this from the main loop rather than inside the signal handler, so quitting the loop
// here is allowed.
gboolean stop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  const int port = argc > 1 ? std::atoi(argv[1]) : 18480;
  LoopbackServer server(LoopbackServer::Transport::http, port);
  const std::string api = "/api/v1";
  // The reply is fixed and the request body is never looked at, which is why any address and
  // password sign in. Refreshing hands out the same pair of tokens.
  server.on("POST", api + "/auth/login",
            LoopbackReply::json(200, R"({"accessToken":"demo-access","refreshToken":"demo-refresh"})"));
  server.on("POST", api + "/auth/refresh",
            LoopbackReply::json(200, R"({"accessToken":"demo-access","refreshToken":"demo-refresh"})"));
  server.on("POST", api + "/auth/logout", LoopbackReply::json(200, "{}"));
  server.on("GET", api + "/me", LoopbackReply::json(200, me().dump()));
  server.on("PATCH", api + "/profile", LoopbackReply::json(200, "{}"));
  // This body, like the other fixed ones, is built once at start-up, which is enough because
  // nothing in it depends on the time.
  server.on("GET", api + "/vehicles", LoopbackReply::json(200, vehicles().dump()));
  server.on("GET", api + "/vehicles/papers-summary", LoopbackReply::json(200, papersSummary().dump()));
  server.on("GET", api + "/drivers", LoopbackReply::json(200, drivers().dump()));
  // Built anew for each request: the fix times are counted back from now, and a body made at
  // start-up would let the fresh positions age while the program runs.
  server.on("GET", api + "/positions/live",
            [](const RecordedRequest&) { return LoopbackReply::json(200, liveFixes().dump()); });
  server.on("GET", api + "/sync/snapshot", snapshot);
  server.on("GET", api + "/sync/changes", LoopbackReply::json(200, R"({"cursor":"1","changes":[]})"));
  server.on("POST", api + "/print-jobs/claim", LoopbackReply::json(200, R"({"job":null})"));
  server.on("POST", api + "/auth/qr/start",
            LoopbackReply::json(200, R"({"id":"qr-demo","pollToken":"demo-poll","code":"DEMO-0001"})"));
  // The answer stays pending however often it is polled, so a QR sign-in can be shown here but
  // never completes.
  server.on("POST", api + "/auth/qr/poll", LoopbackReply::json(200, R"({"status":"pending"})"));
  demo::addConcreteDay(server, api, kOrg);
  demo::addProduction(server, api);
  // The catch-all is registered last, after every route that has an answer of its own.
  server.on("*", "/*", [](const RecordedRequest& request) {
    std::fprintf(stderr, "demo_backend: no answer for %s %s\n", request.method.c_str(), request.path.c_str());
    return LoopbackReply::json(404, R"({"error":"not_in_demo"})");
  });
  std::fprintf(stderr, "demo_backend: %s (any e-mail address and password sign in)\n", server.url(api).c_str());

  // The null context means the default one, to which g_unix_signal_add also attaches its sources;
  // on another context the loop would never see the two signals.
  GMainLoop* loop = g_main_loop_new(nullptr, false);
  g_unix_signal_add(SIGINT, stop, loop);
  g_unix_signal_add(SIGTERM, stop, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
