#include "demo_reports.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>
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
  std::tm parts{};
  std::istringstream in(text);
  in >> std::get_time(&parts, "%Y-%m-%dT%H:%M:%S");
  if (in.fail()) return fallback;
  return timegm(&parts);
}

std::string isoOf(std::time_t at) {
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&at));
  return text;
}

// The tracked vehicles' trips between the asked instants: a steady day's work per truck,
// scaled to the span.
Json tripReport(const RecordedRequest& request) {
  const std::time_t now = std::time(nullptr);
  const std::time_t to = instantOf(request.queryValue("to").value_or(""), now);
  const std::time_t from = instantOf(request.queryValue("from").value_or(""), to - 7 * 86400);
  const double days = std::max(0.0, static_cast<double>(to - from) / 86400.0);
  Json rows = Json::array();
  double totalKm = 0;
  double totalMin = 0;
  int index = 0;
  for (const Json& vehicle : vehicles()) {
    const int i = index++;
    if (!vehicle.contains("deviceId") || i % 3 == 2) continue;
    const int count = static_cast<int>(std::lround(days * (1 + i % 4)));
    if (count == 0) continue;
    const double km = std::round(count * (14.5 + (i % 5) * 3.2) * 10) / 10;
    const double minutes = std::round(count * (26 + (i % 7) * 4.5));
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
  for (const Json& row : tripReport(request)["trips"])
    csv << row["vehicle"].get<std::string>() << ',' << row["plate"].get<std::string>() << ',' << row["count"] << ','
        << row["distanceKm"] << ',' << row["durationMin"] << ',' << row["from"].get<std::string>() << ','
        << row["to"].get<std::string>() << '\n';
  return csv.str();
}

}  // namespace

void addReports(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/reports/trips",
            [](const RecordedRequest& request) { return LoopbackReply::json(200, tripReport(request).dump()); });
  server.on("GET", api + "/reports/export", [](const RecordedRequest& request) {
    return LoopbackReply::text(200, tripsCsv(request));
  });
}

}  // namespace demo
