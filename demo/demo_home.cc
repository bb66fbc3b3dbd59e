// The home tab of the demonstration backend: in the second organisation the account is
// the driver "d1" of the first truck; in the first it has no driver record, as office
// staff have none.
#include "demo_home.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "demo_common.h"
#include "demo_fleet.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

constexpr const char* kTruckId = "v1";

std::string isoMinutesAgo(int minutes) {
  std::time_t at = std::time(nullptr) - minutes * 60;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&at));
  return text;
}

bool inDrivingOrg(const RecordedRequest& request) { return request.queryValue("orgId") == kDrivingOrg; }

LoopbackReply driverSelf(const RecordedRequest& request) {
  if (!inDrivingOrg(request)) return LoopbackReply::json(404, R"({"error":"not_found"})");
  const Json truck = vehicles().at(0);
  return LoopbackReply::json(
      200, Json{{"driverId", "d1"},
                {"vehicle", {{"id", kTruckId}, {"name", truck.at("name")}, {"plate", truck.at("plate")}}}}
               .dump());
}

// The phone trail of the last two hours: a loop east of Algiers, a fix every ten minutes.
LoopbackReply driverTrail(const RecordedRequest&) {
  Json points = Json::array();
  for (int i = 12; i >= 0; --i) {
    const double step = 12 - i;
    points.push_back(
        {{"latitude", 36.70 + 0.004 * step}, {"longitude", 3.00 + 0.006 * step}, {"fixAt", isoMinutesAgo(i * 10)}});
  }
  return LoopbackReply::json(200, Json{{"points", points}}.dump());
}

}  // namespace

Json drivingMembership() {
  return {{"orgId", kDrivingOrg},
          {"role", "driver"},
          {"organization", {{"id", kDrivingOrg}, {"name", "Demo haulage (driver)"}, {"timezone", "Africa/Algiers"}}},
          {"permissions",
           {"gps.driver.report", "gps.history.read", "vehicles.read_assigned", "gps.live.read_assigned",
            "deliveries.read_assigned"}}};
}

void addHome(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/gps/driver/me", driverSelf);
  server.on("GET", api + "/gps/drivers/d1/history", driverTrail);
}

}  // namespace demo
