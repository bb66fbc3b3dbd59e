// The demonstration's answers under "/vehicles/{id}": the vehicle itself, and its location,
// papers, place, history, route (paged), stops, speed events and trips; "/alerts/{id}"; and
// the purposes given to a vehicle's days ("/trip-labels").
#include "demo_tracking.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include <map/geodesy.h>

#include "demo_common.h"
#include "demo_documents.h"
#include "demo_fleet.h"
#include "demo_production.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

constexpr long kStep = 120;      // seconds between two history fixes
constexpr long kMoveEvery = 8;   // seconds between two moves of a live position
constexpr int kRoutePage = 500;  // positions of one route page
constexpr double kPi = 3.14159265358979323846;

std::string isoAt(std::time_t at) {
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&at));
  return text;
}

// "yyyy-MM-ddTHH:mm:ss" and anything after it (fractions, "Z") read as UTC; none otherwise.
std::optional<std::time_t> parseIso(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::tm tm{};
  if (std::sscanf(text->c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec) != 6)
    return std::nullopt;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return timegm(&tm);
}

int vehicleNumber(const std::string& id) { return id.size() > 1 ? std::atoi(id.c_str() + 1) : 0; }

// Where vehicle `id` was at `at`: a loop of about an hour around its own centre.
Json positionAt(const std::string& id, std::time_t at) {
  const int n = vehicleNumber(id);
  const double phase = 2 * kPi * static_cast<double>((at / kStep) % 30) / 30.0 + n;
  const double latitude = 36.70 + 0.012 * (n % 6) + 0.02 * std::sin(phase);
  const double longitude = 3.00 + 0.015 * (n / 6) + 0.03 * std::cos(phase);
  const double speed = (at / kStep) % 7 == 0 ? 0.0 : 30.0 + 8.0 * ((at / kStep + n) % 6);
  return {{"latitude", latitude},
          {"longitude", longitude},
          {"speedKmh", n % 4 == 0 && (at / kStep) % 20 == 3 ? 92.0 : speed},
          {"fixTime", isoAt(at)},
          {"address", n % 2 == 0 ? Json("Route nationale 5, Rouiba") : Json(nullptr)}};
}

// The fleet's last position, moved every few seconds for a live vehicle.
LoopbackReply location(const std::string& id) {
  const Json fixes = liveFixes().at("fixes");
  if (!fixes.contains(id)) return LoopbackReply::json(404, R"({"error":"not_mapped"})");
  Json fix = fixes.at(id);
  if (!fix.value("stale", false)) {
    const double moves = static_cast<double>((std::time(nullptr) / kMoveEvery) % 40);
    fix["latitude"] = fix.at("latitude").get<double>() + 0.0009 * moves;
    fix["longitude"] = fix.at("longitude").get<double>() + 0.0012 * moves;
  }
  return LoopbackReply::json(200, fix.dump());
}

struct Period {
  std::time_t from;
  std::time_t to;
};

Period periodOf(const RecordedRequest& request) {
  const std::time_t now = std::time(nullptr);
  const std::time_t to = std::min(parseIso(request.queryValue("to")).value_or(now), now);
  const std::time_t from = parseIso(request.queryValue("from")).value_or(to - 86400);
  return {from - from % kStep + kStep, to};
}

// The fixes of a tracked vehicle over the asked period, oldest first, at most "limit".
LoopbackReply history(const std::string& id, const RecordedRequest& request) {
  if (!liveFixes().at("fixes").contains(id)) return LoopbackReply::json(404, R"({"error":"not_mapped"})");
  const Period period = periodOf(request);
  const long limit = std::atol(request.queryValue("limit").value_or("200").c_str());
  Json positions = Json::array();
  for (std::time_t at = period.from; at <= period.to && static_cast<long>(positions.size()) < limit; at += kStep)
    positions.push_back(positionAt(id, at));
  return LoopbackReply::json(200, Json{{"positions", positions}}.dump());
}

// The same fixes as pages of the route, the cursor being the next fix's time.
LoopbackReply route(const std::string& id, const RecordedRequest& request) {
  if (!liveFixes().at("fixes").contains(id)) return LoopbackReply::json(404, R"({"error":"not_mapped"})");
  Period period = periodOf(request);
  if (const auto cursor = parseIso(request.queryValue("cursor"))) period.from = *cursor;
  Json page = Json::array();
  std::time_t at = period.from;
  for (; at <= period.to && page.size() < kRoutePage; at += kStep) page.push_back(positionAt(id, at));
  Json reply = {{"route", page}};
  if (at <= period.to) reply["nextCursor"] = isoAt(at);
  return LoopbackReply::json(200, reply.dump());
}

// A stop every three hours and an over-speed fix now and then, inside the period.
LoopbackReply stops(const std::string& id, const RecordedRequest& request) {
  const Period period = periodOf(request);
  Json list = Json::array();
  for (std::time_t at = period.from - period.from % 10800 + 10800; at <= period.to; at += 10800) {
    Json stop = positionAt(id, at);
    list.push_back({{"startedAt", isoAt(at)},
                    {"durationSeconds", 900 + 300 * (at / 10800 % 5)},
                    {"latitude", stop.at("latitude")},
                    {"longitude", stop.at("longitude")}});
  }
  return LoopbackReply::json(200, Json{{"stops", list}}.dump());
}

LoopbackReply speedEvents(const std::string& id, const RecordedRequest& request) {
  const Period period = periodOf(request);
  Json list = Json::array();
  for (std::time_t at = period.from - period.from % 14400 + 14400 + 600; at <= period.to; at += 14400)
    list.push_back({{"fixTime", isoAt(at)}, {"speedKmh", 94 + at / 14400 % 9}, {"overByKmh", 14 + at / 14400 % 9}});
  (void)id;
  return LoopbackReply::json(200, Json{{"events", list}}.dump());
}

fw::map::LatLng placeOf(const Json& fix) {
  return {fix.at("latitude").get<double>(), fix.at("longitude").get<double>()};
}

double kmBetween(const Json& a, const Json& b) {
  return fw::map::geodesy::haversineDistance(placeOf(a), placeOf(b)) / 1000.0;
}

// The trips of the period as the history and the stops above draw them: one trip between
// two stops, its distance and its moving time from the same fixes.
LoopbackReply trips(const std::string& id, const RecordedRequest& request) {
  if (!liveFixes().at("fixes").contains(id)) return LoopbackReply::json(404, R"({"error":"not_mapped"})");
  const Period period = periodOf(request);
  double km = 0;
  long movingSeconds = 0;
  std::optional<Json> before;
  for (std::time_t at = period.from; at <= period.to; at += kStep) {
    Json fix = positionAt(id, at);
    if (fix.at("speedKmh").get<double>() > 0) movingSeconds += kStep;
    if (before) km += kmBetween(*before, fix);
    before = std::move(fix);
  }
  const long stopsInside = period.to >= period.from ? (period.to / 10800) - (period.from / 10800) : 0;
  return LoopbackReply::json(200, Json{{"count", stopsInside + 1},
                                       {"distanceKm", std::round(km * 10) / 10},
                                       {"durationMin", movingSeconds / 60},
                                       {"from", isoAt(period.from)},
                                       {"to", isoAt(period.to)}}
                                      .dump());
}

// The technical sheet of a vehicle's file: what its kind says of it, as a fleet manager
// would have typed it.
LoopbackReply specifications(const std::string& id) {
  for (const Json& vehicle : vehicles()) {
    if (vehicle.value("id", "") != id) continue;
    const std::string category = vehicle.value("category", "");
    Json list = Json::array({{{"key", "Puissance"}, {"value", "330"}, {"unit", "ch"}},
                             {{"key", "PTAC"}, {"value", "26"}, {"unit", "t"}},
                             {{"key", "Carburant"}, {"value", "Gasoil"}}});
    if (category == "Malaxeur") list.push_back({{"key", "Capacité de la toupie"}, {"value", "8"}, {"unit", "m³"}});
    return LoopbackReply::json(200, Json{{"specifications", list}}.dump());
  }
  return LoopbackReply::json(404, Json{{"error", "not_found"}, {"message", "Vehicle not found"}}.dump());
}

LoopbackReply vehicleTracking(const RecordedRequest& request) {
  const auto segments = segmentsAfter(request.path, "/api/v1/vehicles/");
  if (segments.size() == 1) {
    // The vehicle's own record, as its page and its edit form read it.
    for (const Json& vehicle : vehicles())
      if (vehicle.value("id", "") == segments[0]) return LoopbackReply::json(200, Json{{"vehicle", vehicle}}.dump());
    return LoopbackReply::json(404, Json{{"error", "not_found"}, {"message", "Vehicle not found"}}.dump());
  }
  if (segments.size() == 2) {
    const std::string& id = segments[0];
    const std::string& leaf = segments[1];
    if (leaf == "location") return location(id);
    if (leaf == "papers") return LoopbackReply::json(200, vehiclePapers(id).dump());
    if (leaf == "place") return LoopbackReply::json(200, vehiclePlace(id).dump());
    if (leaf == "history") return history(id, request);
    if (leaf == "route") return route(id, request);
    if (leaf == "stops") return stops(id, request);
    if (leaf == "speed-events") return speedEvents(id, request);
    if (leaf == "specifications") return specifications(id);
    if (leaf == "trips") return trips(id, request);
  }
  std::fprintf(stderr, "demo_backend: no answer for %s %s\n", request.method.c_str(), request.path.c_str());
  return LoopbackReply::json(404, R"({"error":"not_in_demo"})");
}

// One tracker alert by id, with what its payload tells of the event.
LoopbackReply alertById(const RecordedRequest& request) {
  const auto segments = segmentsAfter(request.path, "/api/v1/alerts/");
  if (segments.size() != 1) return LoopbackReply::json(404, R"({"error":"not_found"})");
  const Json alerts = trackerAlerts();  // held: a member of a temporary dies before the loop
  for (Json alert : alerts.at("alerts")) {
    if (alert.value("id", "") != segments[0]) continue;
    return LoopbackReply::json(200, Json{{"alert", alert}}.dump());
  }
  return LoopbackReply::json(404, R"({"error":"not_found"})");
}

// The purposes given to the vehicles' days, kept while the backend runs: one per vehicle
// and day, a new one replacing the old.
struct TripLabels {
  std::vector<Json> labels;
  int next = 1;
};

LoopbackReply listLabels(const TripLabels& kept, const RecordedRequest& request) {
  const std::string vehicle = request.queryValue("vehicleId").value_or("");
  const std::string from = request.queryValue("from").value_or("").substr(0, 10);
  const std::string to = request.queryValue("to").value_or("9999").substr(0, 10);
  Json list = Json::array();
  for (const Json& label : kept.labels) {
    const std::string day = label.value("day", "");
    if (label.value("vehicleId", "") == vehicle && day >= from && day <= to) list.push_back(label);
  }
  return LoopbackReply::json(200, Json{{"labels", list}}.dump());
}

LoopbackReply putLabel(TripLabels& kept, const RecordedRequest& request) {
  const Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("vehicleId") || !body.contains("day") || !body.contains("purpose"))
    return LoopbackReply::json(400, R"({"error":"bad_request","message":"vehicleId, day and purpose are needed"})");
  Json label = {{"id", "tl-" + std::to_string(kept.next++)},
                {"vehicleId", body.at("vehicleId")},
                {"day", body.at("day")},
                {"purpose", body.at("purpose")}};
  std::erase_if(kept.labels, [&](const Json& old) {
    return old.at("vehicleId") == label.at("vehicleId") && old.at("day") == label.at("day");
  });
  kept.labels.push_back(label);
  return LoopbackReply::json(200, Json{{"label", label}}.dump());
}

}  // namespace

void addTracking(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/vehicles/*", vehicleTracking);
  server.on("GET", api + "/alerts/*", alertById);
  auto labels = std::make_shared<TripLabels>();
  server.on("GET", api + "/trip-labels",
            [labels](const RecordedRequest& request) { return listLabels(*labels, request); });
  server.on("PUT", api + "/trip-labels",
            [labels](const RecordedRequest& request) { return putLabel(*labels, request); });
}

}  // namespace demo
