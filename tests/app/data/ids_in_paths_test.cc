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
#include "base/api/api_addresses.h"
#include "base/api/record_route.h"
#include "components/share_links.h"
#include "data/admin/rest_admin_repository.h"
#include "data/fleet/driver_file_repository.h"
#include "data/fleet/fleet_remote.h"
#include "data/fleet/vehicle_papers_remote.h"
#include "data/gps/gps_installations_remote.h"
#include "data/tracking/tracking_remote.h"

namespace {

using IdsApi = std::shared_ptr<app::KavriApi>;

using IdsCall = std::function<fw::Task<void>(IdsApi, std::string)>;

// The share links over the API, with an address that no test opens.
class IdsShareLinks : public app::ShareLinks {
 public:
  // Revocation is judged by what reaches the API passed in, so the address is there just because
  // the base class wants one.
  explicit IdsShareLinks(IdsApi api) : app::ShareLinks(std::move(api), app::ApiAddresses("http://127.0.0.1:1")) {}
};

// One call of a repository made over the API, with the id.
template <class Repository, class Call>
fw::Task<void> idsCalled(IdsApi api, std::string id, Call call) {
  // The coroutine takes its parameters by value and keeps the repository in its own frame, so the
  // repository and the id both live until the call's task has finished, even if that task refers
  // to them.
  Repository repository(api);
  // The answer is dropped after the wait, so calls with different result types all fit the one
  // IdsCall signature.
  auto calling = call(repository, id);
  co_await calling;
}

// Repository stands first so that a table row can name it and let Call be deduced from the lambda.
template <class Repository, class Call>
IdsCall idsThrough(Call call) {
  // The lambda is copied into the coroutine's parameter, so a started task does not depend on this
  // closure staying alive.
  return [call](IdsApi api, std::string id) { return idsCalled<Repository>(std::move(api), std::move(id), call); };
}

// One position of an id in a path. For "vehicle location" and the id "a/b" the server should see
// "/api/v1/vehicles/a%2Fb/location": before, the encoded id, after.
struct IdsPathCall {
  const char* name;
  std::string before;  // the path up to the id's segment, under the API's base
  std::string after;   // the rest of the path
  IdsCall call;
};

// The segment as a server reads it; none when an escape is broken.
std::optional<std::string> idsDecodedSegment(const std::string& segment) {
  // GLib returns null for a malformed escape and also for an escaped NUL. The nullopt made from it
  // equals no id, so the comparison in the test fails instead of reading a null pointer.
  char* decoded = g_uri_unescape_string(segment.c_str(), nullptr);
  if (!decoded) return std::nullopt;
  // The buffer belongs to the caller, so the text is copied out before it is freed.
  std::string text(decoded);
  g_free(decoded);
  return text;
}

}  // namespace

// Runs every call of the table with every id and judges the request that the loopback server
// recorded, not the call's answer. A new repository call with an id in its path needs a row here,
// and one with two ids needs two.
TEST(IdsInPaths, EachIdIsOneEncodedSegmentOrTheCallIsRefusedBeforeSending) {
  // A call with two ids is listed once per position, the other id being a plain one, so a failure
  // names the position. The argument order may differ from the path: recordCommandResult takes the
  // command first, while the path starts with the installation.
  const std::vector<IdsPathCall> calls = {
      {"installation detail", "/gps/installations/", "",
       idsThrough<app::GpsInstallationsRemote>([](auto& r, const std::string& id) { return r.detail(id); })},
      {"installation status", "/gps/installations/", "/status",
       idsThrough<app::GpsInstallationsRemote>([](auto& r, const std::string& id) { return r.status(id); })},
      {"command result", "/gps/installations/inst-1/commands/", "",
       idsThrough<app::GpsInstallationsRemote>(
           [](auto& r, const std::string& id) { return r.recordCommandResult(id, "inst-1", "OK"); })},
      {"command result's installation", "/gps/installations/", "/commands/cmd-1",
       idsThrough<app::GpsInstallationsRemote>(
           [](auto& r, const std::string& id) { return r.recordCommandResult("cmd-1", id, "OK"); })},
      {"vehicle location", "/vehicles/", "/location",
       idsThrough<app::TrackingRemote>([](auto& r, const std::string& id) { return r.location(id); })},
      {"alert", "/alerts/", "",
       idsThrough<app::TrackingRemote>([](auto& r, const std::string& id) { return r.alert(id); })},
      {"vehicle detail", "/vehicles/", "",
       idsThrough<app::FleetRemote>([](auto& r, const std::string& id) { return r.vehicleDetail(id); })},
      {"driver deletion", "/drivers/", "",
       idsThrough<app::FleetRemote>([](auto& r, const std::string& id) { return r.deleteDriver(id); })},
      {"vehicle papers", "/vehicles/", "/papers",
       idsThrough<app::VehiclePapersRemote>([](auto& r, const std::string& id) { return r.papers(id); })},
      {"driver licences", "/drivers/", "/licenses",
       idsThrough<app::DioDriverFileRepository>([](auto& r, const std::string& id) { return r.licenses(id); })},
      {"licence deletion", "/drivers/d-1/licenses/", "",
       idsThrough<app::DioDriverFileRepository>(
           [](auto& r, const std::string& id) { return r.deleteLicense("d-1", id); })},
      {"licence deletion's driver", "/drivers/", "/licenses/l-1",
       idsThrough<app::DioDriverFileRepository>(
           [](auto& r, const std::string& id) { return r.deleteLicense(id, "l-1"); })},
      {"invitation revocation", "/invitations/", "/revoke",
       idsThrough<app::RestAdminRepository>([](auto& r, const std::string& id) { return r.revokeInvitation(id); })},
      {"user status", "/users/", "/status", idsThrough<app::RestAdminRepository>([](auto& r, const std::string& id) {
         return r.setUserStatus(id, "suspended");
       })},
      {"user roles", "/users/", "/roles", idsThrough<app::RestAdminRepository>([](auto& r, const std::string& id) {
         return r.assignRoles(id, "org-1", std::vector<std::string>{"dispatcher"});
       })},
      {"member status", "/companies/org-1/members/", "",
       idsThrough<app::RestAdminRepository>(
           [](auto& r, const std::string& id) { return r.setMemberStatus("org-1", id, "active"); })},
      {"member status's company", "/companies/", "/members/u-1",
       idsThrough<app::RestAdminRepository>(
           [](auto& r, const std::string& id) { return r.setMemberStatus(id, "u-1", "active"); })},
      {"access request approval", "/admin/access-requests/", "/approve",
       idsThrough<app::RestAdminRepository>(
           [](auto& r, const std::string& id) { return r.approveAccessRequest(id, "org-1", false, {}); })},
      {"access request refusal", "/admin/access-requests/", "/reject",
       idsThrough<app::RestAdminRepository>(
           [](auto& r, const std::string& id) { return r.rejectAccessRequest(id, "no"); })},
      {"share link revocation", "/share-links/", "",
       idsThrough<IdsShareLinks>([](auto& r, const std::string& id) { return r.revoke(id); })},
  };
  // Left as they are, "a/b" adds a segment, the dots are folded away by path normalisation, "?x"
  // starts a query, "#y" a fragment, and "a/../../me" climbs out of the collection. "%2F" shows
  // whether the percent sign itself is encoded, and the two escaped bytes are one UTF-8 letter.
  const std::vector<std::string> ids = {"a/b", "..", ".", "?x", "#y", "%2F", " ", "\xC3\xA9", "a/../../me"};
  for (const auto& call : calls) {
    for (const auto& id : ids) {
      SCOPED_TRACE(std::string(call.name) + " with \"" + id + "\"");
      // Each pair has its own server, so the recorded requests below belong to this call alone.
      apptest::AuthHarness rig;
      rig.storeTokens();
      // The wildcards answer a wrong path too, so such a request is recorded and then fails on its
      // text.
      rig.server.on("*", "/api/v1/*", testsupport::LoopbackReply::json(200, "{}"));
      const IdsApi api = rig.container().read(app::apiProvider);
      bool refused = false;
      // std::invalid_argument is also a std::exception, so its handler has to come first or no
      // refusal would be noticed.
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
        // The seven other ids therefore have to be sent and pass the path checks below.
        EXPECT_TRUE(id == "." || id == "..") << "only the dot segments are refused";
        continue;
      }
      // Fatal, because the first request is read next; a failure here ends the whole test, not
      // just this pair.
      ASSERT_EQ(requests.size(), 1u);
      const std::string& path = requests[0].path;
      const std::string before = "/api/v1" + call.before;
      // The length check keeps the two ends from sharing characters, which would make the
      // subtraction below wrap around. "/api/v1/vehicles/location" starts with the 17 characters
      // of before and ends with the 9 of "/location", yet is only 25 long.
      ASSERT_TRUE(path.starts_with(before) && path.ends_with(call.after) &&
                  path.size() >= before.size() + call.after.size())
          << path;
      // In "/api/v1/vehicles/a%2Fb/location" this takes 31 - 17 - 9 = 5 characters, "a%2Fb".
      const std::string segment = path.substr(before.size(), path.size() - before.size() - call.after.size());
      EXPECT_EQ(segment.find_first_of("/?#"), std::string::npos) << segment;
      // Decoding once must give the id back. The id "%2F" has to travel as "%252F"; sent unchanged
      // it would decode to "/" and differ.
      EXPECT_EQ(idsDecodedSegment(segment), id) << segment;
      EXPECT_TRUE(requests[0].rawQuery.empty()) << requests[0].rawQuery;
    }
  }
}

// Ties the two functions together: where recordRoute gives a path, requestPath gives the same one,
// and where recordRoute gives an empty string, requestPath throws.
TEST(IdsInPaths, ARequestPathIsTheRecordRouteAndRefusesWhatTheRouteLeavesEmpty) {
  struct Case {
    const char* id;
    const char* path;  // empty: no record can be named by this id
  };
  // Three dots are an ordinary name and pass unchanged; just the empty id and the one- and two-dot
  // segments name no record.
  const Case cases[] = {
      {"a/b", "/x/a%2Fb/y"},
      {"%2F", "/x/%252F/y"},
      {"é", "/x/%C3%A9/y"},
      {"...", "/x/.../y"},
      {"", ""},
      {".", ""},
      {"..", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::recordRoute("/x/", c.id, "/y"), c.path) << c.id;
    // An empty expected path selects the branch that wants the exception.
    if (*c.path)
      EXPECT_EQ(app::requestPath("/x/", c.id, "/y"), c.path) << c.id;
    else
      EXPECT_THROW(app::requestPath("/x/", c.id, "/y"), std::invalid_argument) << "'" << c.id << "'";
  }
}
