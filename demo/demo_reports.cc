/*
 * Answers the report routes with figures computed from the asked span and each row's index,
 * keeping no state between requests. Each route calls a builder that returns a JSON report, and
 * the CSV exports flatten the report of their JSON counterpart. infractionItems is the common
 * source of speeding: the infraction list, its facets, the drivers' productivity and the single
 * driver's detail all read it. Instants are handled as UTC seconds and shifted to local time only
 * when a CSV row is written.
 */
#include "demo_reports.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "demo_fleet.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// Seconds since the epoch of an ISO 8601 UTC instant ("2026-03-05T08:15:02.123Z"); `fallback`
// when it does not read.
std::time_t instantOf(const std::string& text, std::time_t fallback) {
  // Zeroed because get_time sets only the fields it parses, while timegm reads the whole
  // structure. Parsing stops after the seconds, so a fraction and the Z are left unread.
  std::tm parts{};
  std::istringstream in(text);
  in >> std::get_time(&parts, "%Y-%m-%dT%H:%M:%S");
  // An empty text or a date without a time fails here, which lets callers pass a missing query
  // value straight in.
  if (in.fail()) return fallback;
  return timegm(&parts);
}

// UTC text to the second, which instantOf can read back. Its first ten characters are the UTC day,
// cut out by the builders below.
std::string isoOf(std::time_t at) {
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&at));
  return text;
}

// An instant of the answers as the organisation's clock reads it (Algiers, UTC+1 all year),
// "yyyy-MM-dd HH:mm:ss", as the exports write times for people.
std::string organisationTimeOf(const Json& instant) {
  // Adding the hour before formatting moves the date too: 2026-03-05T23:30:00Z comes out as
  // 2026-03-06 00:30:00. A text that does not read counts as the epoch.
  const std::time_t at = instantOf(instant.get<std::string>(), 0) + 3600;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::gmtime(&at));
  return text;
}

// The tracked vehicles' trips between the asked instants: a steady day's work per truck,
// scaled to the span.
Json tripReport(const RecordedRequest& request) {
  const std::time_t now = std::time(nullptr);
  const std::time_t to = instantOf(request.queryValue("to").value_or(""), now);
  const std::time_t from = instantOf(request.queryValue("from").value_or(""), to - 7 * 86400);
  // May be fractional. An end before the start is held at zero, which gives no trips and so an
  // empty list.
  const double days = std::max(0.0, static_cast<double>(to - from) / 86400.0);
  Json rows = Json::array();
  double totalKm = 0;
  double totalMin = 0;
  int index = 0;
  for (const Json& vehicle : vehicles()) {
    // The index advances for skipped vehicles too, so a vehicle's figures depend on its place in
    // the fleet. Places 2, 5, 8 and so on are left out even with a device.
    const int i = index++;
    if (!vehicle.contains("deviceId") || i % 3 == 2) continue;
    // Over seven days the vehicle at index 1 makes 7 * 2 = 14 trips, covers 14 * 17.7 = 247.8 km
    // and drives 14 * 30.5 = 427 minutes.
    const int count = static_cast<int>(std::lround(days * (1 + i % 4)));
    // A short span can round to no trip: 0.4 day at index 0 gives 0, and the vehicle gets no row
    // rather than a row of zeros.
    if (count == 0) continue;
    const double km = std::round(count * (14.5 + (i % 5) * 3.2) * 10) / 10;
    const double minutes = std::round(count * (26 + (i % 7) * 4.5));
    // The totals add the rounded row values, so they agree with the sum of the rows shown.
    totalKm += km;
    totalMin += minutes;
    rows.push_back({{"vehicleId", vehicle["id"]},
                    {"vehicle", vehicle["name"]},
                    {"plate", vehicle["plate"]},
                    {"device", vehicle["deviceId"]},
                    {"count", count},
                    {"distanceKm", km},
                    {"durationMin", minutes},
                    {"from", isoOf(from + 3600 * (6 + i % 3))},
                    {"to", isoOf(to - 3600 * (1 + i % 5))}});
  }
  return {{"trips", rows},
          {"totals",
           {{"vehicles", rows.size()},
            {"points", static_cast<int>(totalMin) * 6},
            {"distanceKm", std::round(totalKm * 10) / 10},
            {"durationMin", totalMin}}}};
}

std::string tripsCsv(const RecordedRequest& request) {
  std::ostringstream csv;
  csv << "vehicle,plate,trips,distance_km,duration_min,first_trip,last_trip\n";
  // The report is held for the loop: a member of a temporary would be gone before its rows.
  const Json report = tripReport(request);
  for (const Json& row : report["trips"])
    csv << row["vehicle"].get<std::string>() << ',' << row["plate"].get<std::string>() << ',' << row["count"] << ','
        << row["distanceKm"] << ',' << row["durationMin"] << ',' << organisationTimeOf(row["from"]) << ','
        << organisationTimeOf(row["to"]) << '\n';
  return csv.str();
}

// Whole days between two "yyyy-MM-dd" texts, both included; 1 when they do not read.
int daysIn(const std::string& from, const std::string& to) {
  std::tm a{};
  std::tm b{};
  std::istringstream first(from);
  std::istringstream last(to);
  first >> std::get_time(&a, "%Y-%m-%d");
  last >> std::get_time(&b, "%Y-%m-%d");
  if (first.fail() || last.fail()) return 1;
  // The +1 counts the last day: 2026-03-01 to 2026-03-07 differ by 6 days and give 7. A reversed
  // pair is raised to 1.
  return std::max(1, static_cast<int>((timegm(&b) - timegm(&a)) / 86400) + 1);
}

// The period's speed infractions, a few a day, each by one of the productivity report's
// drivers: that report counts a driver's infractions as the rows of this list, so that
// both screens give the same figure for the same days.
Json infractionItems(const RecordedRequest& request) {
  const std::string to = request.queryValue("to").value_or("");
  // Midnight UTC of the last asked day. With no end date the text is just T00:00:00, which fails
  // to read, and the current instant takes its place.
  const std::time_t last = instantOf(to + "T00:00:00", std::time(nullptr));
  // At most 31 days, counted back from the end, so a longer span shows only its latest part.
  const int days = std::min(daysIn(request.queryValue("from").value_or(""), to), 31);
  Json items = Json::array();
  for (int day = 0; day < days; ++day) {
    // One, two, then three infractions a day in a cycle: seven days give 1+2+3+1+2+3+1 = 13. Day 0
    // is the last asked day, so days run backwards while the hours within a day run forwards.
    for (int k = 0; k < 1 + day % 3; ++k) {
      // Stays within 0 to 5 and picks the driver, d1 to d36 in steps of 7. rendementReport builds
      // the same ids; going beyond its eight drivers would leave infractions that no driver's
      // count includes.
      const int i = (day * 3 + k) % 6;
      const std::string truck = "Malaxeur " + std::to_string(i % 5 + 1);
      // Between 4 and 32 km/h above the limit: day 1 with k 1 gives 4 + 18 = 22, hence a top speed
      // of 102.4.
      const int over = 4 + (day * 7 + k * 11) % 29;
      Json item = {{"at", isoOf(last - day * 86400 + (8 + k * 3) * 3600 + 600 * i)},
                   {"day", isoOf(last - day * 86400).substr(0, 10)},
                   {"durationSec", 12 + (day * 13 + k * 5) % 70},
                   {"vehicleId", "v" + std::to_string(i * 7 + 1)},
                   {"vehicleName", truck},
                   {"maxSpeedKmh", 80 + over + 0.4},
                   {"limitKmh", 80},
                   {"overKmh", over},
                   {"latitude", 36.70 + 0.013 * i + 0.002 * day},
                   {"longitude", 3.05 + 0.011 * k + 0.003 * day},
                   {"driverId", "d" + std::to_string(i * 7 + 1)},
                   {"driverName", "Driver " + std::to_string(i * 7 + 1)}};
      // Only even values of i have a phone, with a space at each end of the text; for the others
      // the key is absent, not empty.
      if (i % 2 == 0) item["driverPhone"] = " +21355012340" + std::to_string(i) + " ";
      items.push_back(std::move(item));
    }
  }
  return items;
}

// The report of the period's speed infractions with the facets that count them.
Json infractions(const RecordedRequest& request) {
  const Json items = infractionItems(request);
  // Keyed by id, with the name and the running count as value. The map's text order becomes the
  // order of the facets, so d15 comes before d8.
  std::map<std::string, std::pair<std::string, int>> drivers;
  std::map<std::string, std::pair<std::string, int>> trucks;
  for (const Json& item : items) {
    const std::string driverId = item.value("driverId", "");
    if (!driverId.empty()) {
      drivers[driverId].first = item.value("driverName", "");
      ++drivers[driverId].second;
    }
    trucks[item.value("vehicleId", "")].first = item.value("vehicleName", "");
    ++trucks[item.value("vehicleId", "")].second;
  }
  const auto facets = [](const std::map<std::string, std::pair<std::string, int>>& counted) {
    Json list = Json::array();
    for (const auto& [id, named] : counted)
      list.push_back({{"id", id}, {"name", named.first}, {"count", named.second}});
    return list;
  };
  // The facets count the entire period: the driverId and vehicleId filters are applied by
  // infractionsCsv, not here.
  return {{"items", items},
          {"limitKmh", 80},
          {"drivers", facets(drivers)},
          {"vehicles", facets(trucks)},
          {"failedVehicles", Json::array()}};
}

// A driver's infractions of the period, as the productivity report counts them.
Json infractionsOf(const Json& items, const std::string& driverId) {
  Json mine = Json::array();
  for (const Json& item : items)
    if (item.value("driverId", "") == driverId) mine.push_back(item);
  return mine;
}

// The mixers' drivers over the asked days: their rotations, volumes and distances grow
// with the span; a few speed infractions and harsh events, one driver still too new to
// be compared.
Json rendementReport(const RecordedRequest& request) {
  // Not capped here, unlike in infractionItems: over 60 days the rotations grow with all 60 while
  // the speeding covers the last 31.
  const int days = daysIn(request.queryValue("from").value_or(""), request.queryValue("to").value_or(""));
  // Five days out of seven in whole numbers: 30 days give 150 / 7 = 21. A single day would give 0,
  // hence the floor of 1.
  const int worked = std::max(1, days * 5 / 7);
  const Json speeding = infractionItems(request);
  Json drivers = Json::array();
  for (int i = 0; i < 8; ++i) {
    const int rotations = worked * (2 + i % 3);
    // Only the drivers at 1 and 5 have work besides concrete. With 5 days worked, driver 1 has 15
    // concrete rotations and 5 / 2 + 1 = 3 others, so rotations holds 18; volume and distance come
    // from the 15.
    const int outside = i % 4 == 1 ? worked / 2 + 1 : 0;
    Json d = {{"driverId", "d" + std::to_string(i * 7 + 1)},
              {"name", "Driver " + std::to_string(i * 7 + 1)},
              {"daysPresent", worked},
              {"rotations", rotations + outside},
              {"concreteRotations", rotations},
              {"otherRotations", outside},
              {"tripsWithoutGps", i == 5 ? 2 : 0},
              {"deliveredM3", rotations * (6.5 + i % 3)},
              {"km", rotations * (21.0 + i * 2.5)},
              {"avgStraightKm", 8.5 + i * 1.7},
              {"workPerDay", 5.2 + (i % 5) * 0.8},
              {"driveEfficiency", 0.72 + (i % 4) * 0.07},
              {"onTimeDepartures", worked - i % 3},
              {"departuresCounted", worked},

              {"harshCount", i % 2 == 0 ? 3 : 0},
              {"harshCoverage", i == 6 ? 0.3 : 0.85}};
    // The last driver has no workIndex key at all, so readers need a default for it; rendementCsv
    // writes null in that column.
    if (i != 7) d["workIndex"] = 0.74 + i * 0.09;
    const Json mine = infractionsOf(speeding, d["driverId"].get<std::string>());
    d["overspeedCount"] = mine.size();
    // maxSpeedKmh appears with the first infraction, so a driver without one has a count of 0 and
    // no top speed.
    for (const Json& item : mine)
      d["maxSpeedKmh"] = std::max(d.value("maxSpeedKmh", 0.0), item["maxSpeedKmh"].get<double>());
    drivers.push_back(std::move(d));
  }
  Json vehicles = Json::array();
  // The mixer at 3 is the untracked one and must stay the Malaxeur 4 that vehiclesWithoutTracker
  // lists below.
  for (int i = 0; i < 5; ++i) {
    const int trips = worked * (3 + i % 2);
    vehicles.push_back({{"vehicleId", "v" + std::to_string(i * 7 + 1)},
                        {"name", "Malaxeur " + std::to_string(i + 1)},
                        {"tracked", i != 3},
                        {"daysWorked", worked},
                        {"doneTrips", trips},
                        {"deliveredM3", trips * 7.5},
                        {"km", trips * 23.5},
                        {"workPerDay", 5.5 + i * 0.4},
                        {"workIndex", 0.66 + i * 0.1},
                        {"notCounted", i == 2 ? 1 : 0}});
  }
  return {{"drivers", drivers},
          {"vehicles", vehicles},
          {"settings", {{"overspeedKmh", 80}}},
          {"missingPlant", false},
          {"vehiclesWithoutTracker", Json::array({"Malaxeur 4"})},
          {"failedVehicles", Json::array()},
          {"unattributed", Json::array({{{"vehicleName", "Malaxeur 5"}, {"rotations", 2}}})}};
}

std::string rendementCsv(const RecordedRequest& request) {
  std::ostringstream csv;
  csv << "driver,days,rotations,concrete,outside,m3,km,work_per_day,performance\n";
  const Json report = rendementReport(request);
  for (const Json& d : report["drivers"])
    csv << d["name"].get<std::string>() << ',' << d["daysPresent"] << ',' << d["rotations"] << ','
        << d["concreteRotations"] << ',' << d["otherRotations"] << ',' << d["deliveredM3"] << ',' << d["km"] << ','
        << d["workPerDay"] << ',' << d.value("workIndex", Json()).dump() << '\n';
  return csv.str();
}

// One driver's rotations over the asked days, two a day, with its speed infractions of the
// period and harsh braking now and then.
Json rendementDriver(const RecordedRequest& request) {
  const std::string driverId = request.queryValue("driverId").value_or("");
  // Stays null in the answer when no driver has the asked id; the rotations are still produced,
  // since they depend on the dates alone.
  Json driver = nullptr;
  const Json report = rendementReport(request);
  for (const Json& d : report["drivers"])
    if (d["driverId"] == driverId) driver = d;
  const std::string to = request.queryValue("to").value_or("");
  const std::time_t last = instantOf(to + "T00:00:00", std::time(nullptr));
  // At most ten days of two rotations, plus the planned one added at the end: three days give 7.
  const int days = std::min(daysIn(request.queryValue("from").value_or(""), to), 10);
  Json rotations = Json::array();
  Json overspeed = Json::array();
  Json harsh = Json::array();
  for (int day = 0; day < days; ++day) {
    // 06:30 UTC when an end date is given, 07:30 on the organisation's clock; the second turn
    // leaves four hours later.
    const std::time_t morning = last - day * 86400 + 6 * 3600 + 1800;
    const std::string dayText = isoOf(morning).substr(0, 10);
    for (int turn = 0; turn < 2; ++turn) {
      const std::time_t left = morning + turn * 4 * 3600;
      // The second turn of days 1, 4 and 7 carries water: its kind and its zero volume both test
      // day % 3 and must change together.
      Json rotation = {{"source", "gps"},
                       {"day", dayText},
                       {"kind", turn == 0 ? "concrete" : (day % 3 == 1 ? "water" : "concrete")},
                       {"vehicleName", "Malaxeur 1"},
                       {"leftAt", isoOf(left)},
                       {"straightKm", 6.5 + day},
                       {"km", 15.2 + day * 2.1},
                       {"volumeM3", turn == 0 || day % 3 != 1 ? 8.0 : 0.0},
                       {"standard", {{"totalMin", 70 + day * 4}}},
                       {"driveOutMin", 18 + day},
                       {"onSiteMin", 35},
                       {"driveBackMin", 16 + day},
                       {"destination", {{"latitude", 36.72 + 0.01 * day}, {"longitude", 3.05 + 0.01 * turn}}},
                       {"overspeedCount", day == 0 && turn == 0 ? 1 : 0}};
      if (turn == 0) rotation["siteName"] = "Chantier Bab Ezzouar";
      if (day == 0 && turn == 0) rotation["maxSpeedKmh"] = 97;
      rotations.push_back(std::move(rotation));
    }
    if (day % 2 == 0) harsh.push_back({{"at", isoOf(morning + 2400)}, {"type", "harsh_brake"}});
  }
  // The loop holds the returned array until it ends, and infractionsOf has copied the rows it
  // keeps. They can reach back 31 days, beyond the ten days of rotations.
  for (const Json& item : infractionsOf(infractionItems(request), driverId))
    overspeed.push_back({{"at", item["at"]},
                         {"vehicleName", item["vehicleName"]},
                         {"maxSpeedKmh", item["maxSpeedKmh"]},
                         {"durationSec", item["durationSec"]},
                         {"latitude", item["latitude"]},
                         {"longitude", item["longitude"]}});
  // A rotation known from the plan: it has no departure time, distance or durations, so readers
  // cannot count on the keys of the gps rows.
  rotations.push_back({{"source", "planning"},
                       {"day", isoOf(last).substr(0, 10)},
                       {"kind", "concrete"},
                       {"vehicleName", "Malaxeur 1"},
                       {"siteName", "Chantier Cheraga"},
                       {"volumeM3", 6}});
  return {{"driver", driver},
          {"rotations", rotations},
          {"overspeed", overspeed},
          {"harsh", harsh},
          {"notCounted", Json::array({{{"day", isoOf(last).substr(0, 10)},
                                       {"requestNumber", "BL-2041"},
                                       {"reason", "no_gps_no_site_position"}}})}};
}

std::string infractionsCsv(const RecordedRequest& request) {
  std::ostringstream csv;
  csv << "at,driver,truck,max_kmh,over_kmh,duration_s,latitude,longitude\n";
  // Each filter applies only when the query has it. Driver and truck ids share their number in a
  // row, so driverId d1 with vehicleId v8 leaves just the header.
  const auto driver = request.queryValue("driverId");
  const auto vehicle = request.queryValue("vehicleId");
  const Json report = infractions(request);
  for (const Json& item : report["items"]) {
    if (driver && item.value("driverId", "") != *driver) continue;
    if (vehicle && item.value("vehicleId", "") != *vehicle) continue;
    csv << organisationTimeOf(item["at"]) << ',' << item.value("driverName", "") << ','
        << item["vehicleName"].get<std::string>() << ',' << item["maxSpeedKmh"] << ',' << item["overKmh"] << ','
        << item["durationSec"] << ',' << item["latitude"] << ',' << item["longitude"] << '\n';
  }
  return csv.str();
}

}  // namespace

void addReports(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/reports/trips",
            [](const RecordedRequest& request) { return LoopbackReply::json(200, tripReport(request).dump()); });
  server.on("GET", api + "/reports/export",
            [](const RecordedRequest& request) { return LoopbackReply::text(200, tripsCsv(request)); });
  server.on("GET", api + "/reports/rendement",
            [](const RecordedRequest& request) { return LoopbackReply::json(200, rendementReport(request).dump()); });
  server.on("GET", api + "/reports/infractions",
            [](const RecordedRequest& request) { return LoopbackReply::json(200, infractions(request).dump()); });
  server.on("GET", api + "/reports/infractions/export",
            [](const RecordedRequest& request) { return LoopbackReply::text(200, infractionsCsv(request)); });
  server.on("GET", api + "/reports/rendement/driver",
            [](const RecordedRequest& request) { return LoopbackReply::json(200, rendementDriver(request).dump()); });
  server.on("GET", api + "/reports/rendement/export",
            [](const RecordedRequest& request) { return LoopbackReply::text(200, rendementCsv(request)); });
}

}  // namespace demo
