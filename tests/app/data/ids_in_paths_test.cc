// Every repository call that puts an id into a request path, with ids that would reach
// another endpoint if they went in as they are: the server receives the id as exactly one
// encoded segment where it belongs, or the call is refused before anything is sent.
#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "data/fleet/driver_file_repository.h"
#include "data/fleet/fleet_remote.h"
#include "data/fleet/vehicle_papers_remote.h"
#include "data/gps/gps_installations_remote.h"
#include "data/tracking/tracking_remote.h"

namespace {

using IdsApi = std::shared_ptr<app::KavriApi>;

fw::Task<void> idsDetail(IdsApi api, std::string id) { co_await app::GpsInstallationsRemote(api).detail(id); }
fw::Task<void> idsStatus(IdsApi api, std::string id) { co_await app::GpsInstallationsRemote(api).status(id); }
fw::Task<void> idsCommand(IdsApi api, std::string id) {
  co_await app::GpsInstallationsRemote(api).recordCommandResult(id, "inst-1", "OK");
}
fw::Task<void> idsCommandInstallation(IdsApi api, std::string id) {
  co_await app::GpsInstallationsRemote(api).recordCommandResult("cmd-1", id, "OK");
}
fw::Task<void> idsLocation(IdsApi api, std::string id) { co_await app::TrackingRemote(api).location(id); }
fw::Task<void> idsAlert(IdsApi api, std::string id) { co_await app::TrackingRemote(api).alert(id); }
fw::Task<void> idsVehicle(IdsApi api, std::string id) { co_await app::FleetRemote(api).vehicleDetail(id); }
fw::Task<void> idsDeleteDriver(IdsApi api, std::string id) { co_await app::FleetRemote(api).deleteDriver(id); }
fw::Task<void> idsPapers(IdsApi api, std::string id) { co_await app::VehiclePapersRemote(api).papers(id); }
fw::Task<void> idsLicenses(IdsApi api, std::string id) { co_await app::DioDriverFileRepository(api).licenses(id); }
fw::Task<void> idsDeleteLicense(IdsApi api, std::string id) {
  co_await app::DioDriverFileRepository(api).deleteLicense("d-1", id);
}
fw::Task<void> idsLicenseDriver(IdsApi api, std::string id) {
  co_await app::DioDriverFileRepository(api).deleteLicense(id, "l-1");
}

struct IdsPathCall {
  const char* name;
  std::string before;  // the path up to the id's segment, under the API's base
  std::string after;   // the rest of the path
  std::function<fw::Task<void>(IdsApi, std::string)> call;
};

// The segment as a server reads it; none when an escape is broken.
std::optional<std::string> idsDecodedSegment(const std::string& segment) {
  char* decoded = g_uri_unescape_string(segment.c_str(), nullptr);
  if (!decoded) return std::nullopt;
  std::string text(decoded);
  g_free(decoded);
  return text;
}

}  // namespace

TEST(IdsInPaths, EachIdIsOneEncodedSegmentOrTheCallIsRefusedBeforeSending) {
  const std::vector<IdsPathCall> calls = {
      {"installation detail", "/gps/installations/", "", idsDetail},
      {"installation status", "/gps/installations/", "/status", idsStatus},
      {"command result", "/gps/installations/inst-1/commands/", "", idsCommand},
      {"command result's installation", "/gps/installations/", "/commands/cmd-1", idsCommandInstallation},
      {"vehicle location", "/vehicles/", "/location", idsLocation},
      {"alert", "/alerts/", "", idsAlert},
      {"vehicle detail", "/vehicles/", "", idsVehicle},
      {"driver deletion", "/drivers/", "", idsDeleteDriver},
      {"vehicle papers", "/vehicles/", "/papers", idsPapers},
      {"driver licences", "/drivers/", "/licenses", idsLicenses},
      {"licence deletion", "/drivers/d-1/licenses/", "", idsDeleteLicense},
      {"licence deletion's driver", "/drivers/", "/licenses/l-1", idsLicenseDriver},
  };
  const std::vector<std::string> ids = {"a/b", "..", ".", "?x", "#y", "%2F", " ", "\xC3\xA9", "a/../../me"};
  for (const auto& call : calls) {
    for (const auto& id : ids) {
      SCOPED_TRACE(std::string(call.name) + " with \"" + id + "\"");
      apptest::AuthHarness rig;
      rig.storeTokens();
      rig.server.on("*", "/api/v1/*", testsupport::LoopbackReply::json(200, "{}"));
      const IdsApi api = rig.container().read(app::apiProvider);
      bool refused = false;
      try {
        fw::runSync(call.call(api, id));
      } catch (const std::invalid_argument&) {
        refused = true;
      } catch (const std::exception&) {
        // An answer of "{}" may not be what the call reads; only the request matters here.
      }
      const auto requests = rig.server.requests();
      if (refused) {
        EXPECT_TRUE(requests.empty()) << "a refused id sends nothing";
        EXPECT_TRUE(id == "." || id == "..") << "only the dot segments are refused";
        continue;
      }
      ASSERT_EQ(requests.size(), 1u);
      const std::string& path = requests[0].path;
      const std::string before = "/api/v1" + call.before;
      ASSERT_TRUE(path.starts_with(before) && path.ends_with(call.after) &&
                  path.size() >= before.size() + call.after.size())
          << path;
      const std::string segment = path.substr(before.size(), path.size() - before.size() - call.after.size());
      EXPECT_EQ(segment.find_first_of("/?#"), std::string::npos) << segment;
      EXPECT_EQ(idsDecodedSegment(segment), id) << segment;
      EXPECT_TRUE(requests[0].rawQuery.empty()) << requests[0].rawQuery;
    }
  }
}
