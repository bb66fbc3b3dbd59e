// The demonstration backend's trackers as a new user meets them: a tracker that an
// installation brings online is the same model in the inventory and in that installation.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <string>

#include "demo_devices.h"
#include "support/loopback_server.h"

namespace {

using fw::Json;

// Each call makes its own client on the server's /api/v1 base and blocks until the answer is in,
// so the client outlives its request.
Json call(testsupport::LoopbackServer& server, const std::string& path) {
  fw::HttpClient client(fw::BaseOptions{.baseUrl = server.url("/api/v1")});
  return fw::runSync(client.fetch(fw::HttpRequest::get(path))).json();
}

}  // namespace

TEST(DemoDevices, AnInstalledTrackerIsOneModelInTheInventoryAndItsInstallation) {
  testsupport::LoopbackServer server;
  demo::addDevices(server, "/api/v1");
  const Json devices = call(server, "/gps-devices").at("devices");
  const Json installations = call(server, "/gps/installations").at("installations");
  // Counts the pairs compared; without it the test would pass with no comparison made if the
  // serials stopped matching.
  int matched = 0;
  for (const Json& installation : installations) {
    const std::string serial = installation.value("serialNumber", "");
    for (const Json& device : devices) {
      // An empty serial must be skipped first: a missing identifier also reads as "", and the two
      // would pair up as the same tracker.
      if (serial.empty() || device.value("identifier", "") != serial) continue;
      SCOPED_TRACE(installation.value("id", "") + " " + serial);
      ++matched;
      const Json& profile = installation.at("profile");
      EXPECT_EQ(profile.value("manufacturer", ""), device.value("manufacturer", ""));
      EXPECT_EQ(profile.value("model", ""), device.value("model", ""));
      EXPECT_EQ(installation.value("targetProtocol", ""), device.value("protocol", ""));
      // The profile named by the installation must be the very profile embedded in it.
      EXPECT_EQ(installation.value("profileId", ""), profile.value("id", ""));
    }
  }
  EXPECT_GE(matched, 4) << "the installations name trackers of the inventory";
}
