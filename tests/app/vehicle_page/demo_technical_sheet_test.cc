// The demonstration backend's technical sheets as the vehicle file reads them: every
// vehicle has one, each entry named and valued, a mixer's with its drum.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/fleet/vehicle_file_records.h"
#include "demo_fleet.h"
#include "demo_tracking.h"
#include "support/loopback_server.h"

namespace {

using fw::Json;

// Reads the sheet over HTTP and through the app's own parser, so the demo answers are held to the
// format the app expects. A missing "specifications" member throws and fails the test.
std::vector<app::VehicleSpec> sheetOf(testsupport::LoopbackServer& server, const std::string& id) {
  fw::HttpClient client(fw::BaseOptions{.baseUrl = server.url("/api/v1")});
  const Json listed = fw::runSync(client.fetch(fw::HttpRequest::get("/vehicles/" + id + "/specifications")))
                          .json()
                          .at("specifications");
  std::vector<app::VehicleSpec> sheet;
  for (const Json& entry : listed) sheet.push_back(app::VehicleSpec::fromJson(entry));
  return sheet;
}

}  // namespace

TEST(DemoTechnicalSheet, EveryVehicleHasATechnicalSheetAndAMixerItsDrum) {
  testsupport::LoopbackServer server;
  // The routes must be in place before the first sheetOf call.
  demo::addTracking(server, "/api/v1");
  for (const Json& vehicle : demo::vehicles()) {
    const std::string id = vehicle.value("id", "");
    SCOPED_TRACE(id);
    const std::vector<app::VehicleSpec> sheet = sheetOf(server, id);
    // Checked first, because the loop over the entries would pass on an empty sheet without
    // testing anything.
    ASSERT_FALSE(sheet.empty());
    for (const app::VehicleSpec& entry : sheet) EXPECT_TRUE(!entry.key.empty() && !entry.value.empty());
    // The key and the unit must match in the same entry.
    const bool drum = std::any_of(sheet.begin(), sheet.end(), [](const app::VehicleSpec& entry) {
      return entry.key == "Capacité de la toupie" && entry.unit == "m³";
    });
    // Holds in both directions: a Malaxeur must list its drum, and a vehicle of another category
    // must not.
    EXPECT_EQ(drum, vehicle.value("category", "") == "Malaxeur");
  }
}
