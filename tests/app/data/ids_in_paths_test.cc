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

#include "admin/data/rest_admin_repository.h"
#include "app/support/auth_harness.h"
#include "components/share_links.h"
#include "core/api/api_addresses.h"
#include "data/fleet/driver_file_repository.h"
#include "data/fleet/fleet_remote.h"
#include "data/fleet/vehicle_papers_remote.h"
#include "data/gps/gps_installations_remote.h"
#include "data/tracking/tracking_remote.h"

namespace {

using IdsApi = std::shared_ptr<app::KavriApi>;

fw::Task<void> idsDetail(IdsApi api, std::string id) {
  const app::GpsInstallationsRemote repository(api);
  auto calling = repository.detail(id);
  co_await calling;
}
fw::Task<void> idsStatus(IdsApi api, std::string id) {
  const app::GpsInstallationsRemote repository(api);
  auto calling = repository.status(id);
  co_await calling;
}
fw::Task<void> idsCommand(IdsApi api, std::string id) {
  const app::GpsInstallationsRemote repository(api);
  auto calling = repository.recordCommandResult(id, "inst-1", "OK");
  co_await calling;
}
fw::Task<void> idsCommandInstallation(IdsApi api, std::string id) {
  const app::GpsInstallationsRemote repository(api);
  auto calling = repository.recordCommandResult("cmd-1", id, "OK");
  co_await calling;
}
fw::Task<void> idsLocation(IdsApi api, std::string id) {
  const app::TrackingRemote repository(api);
  auto calling = repository.location(id);
  co_await calling;
}
fw::Task<void> idsAlert(IdsApi api, std::string id) {
  const app::TrackingRemote repository(api);
  auto calling = repository.alert(id);
  co_await calling;
}
fw::Task<void> idsVehicle(IdsApi api, std::string id) {
  const app::FleetRemote repository(api);
  auto calling = repository.vehicleDetail(id);
  co_await calling;
}
fw::Task<void> idsDeleteDriver(IdsApi api, std::string id) {
  const app::FleetRemote repository(api);
  auto calling = repository.deleteDriver(id);
  co_await calling;
}
fw::Task<void> idsPapers(IdsApi api, std::string id) {
  const app::VehiclePapersRemote repository(api);
  auto calling = repository.papers(id);
  co_await calling;
}
fw::Task<void> idsLicenses(IdsApi api, std::string id) {
  const app::DioDriverFileRepository repository(api);
  auto calling = repository.licenses(id);
  co_await calling;
}
fw::Task<void> idsDeleteLicense(IdsApi api, std::string id) {
  const app::DioDriverFileRepository repository(api);
  auto calling = repository.deleteLicense("d-1", id);
  co_await calling;
}
fw::Task<void> idsLicenseDriver(IdsApi api, std::string id) {
  const app::DioDriverFileRepository repository(api);
  auto calling = repository.deleteLicense(id, "l-1");
  co_await calling;
}

fw::Task<void> idsRevokeInvitation(IdsApi api, std::string id) {
  app::RestAdminRepository repository(api);
  auto calling = repository.revokeInvitation(id);
  co_await calling;
}
fw::Task<void> idsUserStatus(IdsApi api, std::string id) {
  app::RestAdminRepository repository(api);
  auto calling = repository.setUserStatus(id, "suspended");
  co_await calling;
}
fw::Task<void> idsUserRoles(IdsApi api, std::string id) {
  std::vector<std::string> roles{"dispatcher"};
  app::RestAdminRepository repository(api);
  auto calling = repository.assignRoles(id, "org-1", roles);
  co_await calling;
}
fw::Task<void> idsMemberStatus(IdsApi api, std::string id) {
  app::RestAdminRepository repository(api);
  auto calling = repository.setMemberStatus("org-1", id, "active");
  co_await calling;
}
fw::Task<void> idsMemberOrg(IdsApi api, std::string id) {
  app::RestAdminRepository repository(api);
  auto calling = repository.setMemberStatus(id, "u-1", "active");
  co_await calling;
}
fw::Task<void> idsApproveRequest(IdsApi api, std::string id) {
  app::RestAdminRepository repository(api);
  auto calling = repository.approveAccessRequest(id, "org-1", false, {});
  co_await calling;
}
fw::Task<void> idsRejectRequest(IdsApi api, std::string id) {
  app::RestAdminRepository repository(api);
  auto calling = repository.rejectAccessRequest(id, "no");
  co_await calling;
}
fw::Task<void> idsRevokeShareLink(IdsApi api, std::string id) {
  const app::ShareLinks repository(api, app::ApiAddresses("http://127.0.0.1:1"));
  auto calling = repository.revoke(id);
  co_await calling;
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
      {"invitation revocation", "/invitations/", "/revoke", idsRevokeInvitation},
      {"user status", "/users/", "/status", idsUserStatus},
      {"user roles", "/users/", "/roles", idsUserRoles},
      {"member status", "/companies/org-1/members/", "", idsMemberStatus},
      {"member status's company", "/companies/", "/members/u-1", idsMemberOrg},
      {"access request approval", "/admin/access-requests/", "/approve", idsApproveRequest},
      {"access request refusal", "/admin/access-requests/", "/reject", idsRejectRequest},
      {"share link revocation", "/share-links/", "", idsRevokeShareLink},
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
