// The drivers' phone positions, the driver's own record and a driver's history against
// a scripted backend: rights, the online flag, the 404 of a member without a driver
// record and the driver id as one path segment.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/orgs/org_providers.h"
#include "features/privacy/driver_tracker_link.h"

using namespace shared_data;
using OrgKey = std::optional<std::string>;

namespace {

// Sets the same id on the membership and on its organisation, so code reading either one finds the
// same organisation.
app::OrgMembership memberOf(std::vector<std::string> permissions) {
  app::OrgMembership m;
  m.orgId = kOrg;
  m.organization.id = kOrg;
  m.permissions = std::move(permissions);
  return m;
}

// Supplies the memberships as ready data, so loading them sends no request. That is what lets the
// tests count requests and expect none or exactly one.
struct DriverLiveRig : DataRig {
  explicit DriverLiveRig(std::vector<std::string> permissions, bool offline = false) {
    if (offline) goOffline();
    withoutStore();
    extraOverrides.push_back(app::orgsProvider.overrideWithValue(
        fw::AsyncValue<std::vector<app::OrgMembership>>::data({memberOf(std::move(permissions))})));
  }
};

const char* kLivePath = "/api/v1/gps/drivers/live";
const char* kMePath = "/api/v1/gps/driver/me";

}  // namespace

// The right to read history doesn't open the live positions. The route is scripted with a readable
// driver, so a request that went out after all would show both in the list and among the recorded
// requests.
TEST(DriverLiveProvider, WithoutTheRightOrAnOrganisationNothingIsSent) {
  DriverLiveRig rig({"gps.history.read"});
  rig.server.on("GET", kLivePath,
                LoopbackReply::json(200, R"({"drivers": [{"driverId": "d1", "latitude": 1, "longitude": 1}]})"));
  EXPECT_TRUE(rig.settled(app::driverLiveProvider(OrgKey(kOrg))).empty());
  EXPECT_TRUE(rig.settled(app::driverLiveProvider(OrgKey())).empty());
  EXPECT_TRUE(rig.settled(app::driverLiveProvider(OrgKey(""))).empty());
  EXPECT_TRUE(rig.server.requests().empty());
}

// Follows one answer through to the parsed list: "d1" arrives with blanks and a latitude sent as
// text and is kept, while "d2" is dropped because 95 is beyond 90.
TEST(DriverLiveProvider, AnAnswerSetsOnlineAndIsParsed) {
  DriverLiveRig rig({"gps.drivers.live.read"});
  rig.server.on("GET", kLivePath,
                LoopbackReply::json(200, R"({"drivers": [{"driverId": " d1 ", "latitude": "36.75", "longitude": 3.06},
                                                        {"driverId": "d2", "latitude": 95, "longitude": 3}]})"));
  // Cleared beforehand so that the flag can be true at the end only because the answer set it.
  rig.setOnline(false);
  const auto drivers = rig.settled(app::driverLiveProvider(OrgKey("org 1")));
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_EQ(drivers[0].driverId, "d1");
  EXPECT_TRUE(rig.online());
  ASSERT_EQ(rig.requestsTo("GET", kLivePath).size(), 1u);
  // The query carries the organisation passed to the provider. Its blank is written as + here,
  // whereas a blank in a path segment becomes %20.
  EXPECT_EQ(rig.requestsTo("GET", kLivePath).at(0).rawQuery, "orgId=org+1");
}

// A status 500 is still an answer from the server, so it says nothing against the connection and
// the flag stays set. Failing to reach the server is what clears it.
TEST(DriverLiveProvider, ARefusalLeavesTheFlagAndAConnectivityFailureClearsIt) {
  {
    // The inner block ends this rig before the offline one is built, so the two don't overlap.
    DriverLiveRig rig({"gps.drivers.live.read"});
    rig.server.on("GET", kLivePath, LoopbackReply::json(500, R"({"message": "down"})"));
    EXPECT_EQ(statusOf(rig.failureOf(app::driverLiveProvider(OrgKey(kOrg)))), 500);
    EXPECT_TRUE(rig.online());
  }
  DriverLiveRig rig({"gps.drivers.live.read"}, true);
  const auto failure = rig.failureOf(app::driverLiveProvider(OrgKey(kOrg)));
  EXPECT_TRUE(app::isConnectivityError(failure));
  EXPECT_FALSE(rig.online());
}

// A member without a driver record is an ordinary state, so a 404 settles as no value instead of
// an error. A 200 whose body is a list does the same, but 403 and 500 stay failures.
TEST(DriverSelfProvider, TheRecordANotFoundAndOtherFailures) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    bool fails;
    std::optional<std::string> driverId;
  };
  const std::vector<Case> cases = {
      {"a record", LoopbackReply::json(200, R"({"driverId": 42, "vehicle": {"id": ""}})"), false, "42"},
      {"no driver record", LoopbackReply::json(404, R"({"error": "not_found"})"), false, std::nullopt},
      {"an answer that is no object", LoopbackReply::json(200, "[1]"), false, std::nullopt},
      {"a server failure", LoopbackReply::json(500, "{}"), true, std::nullopt},
      {"a refusal", LoopbackReply::json(403, "{}"), true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The member holds no permissions at all, which shows that reading one's own record doesn't
    // depend on any of them.
    DriverLiveRig rig({});
    rig.server.on("GET", kMePath, c.reply);
    if (c.fails) {
      EXPECT_TRUE(rig.failureOf(app::driverSelfProvider));
      // A failed load leaves no value to settle on, so the checks below don't apply.
      continue;
    }
    const auto self = rig.settled(app::driverSelfProvider);
    ASSERT_EQ(self.has_value(), c.driverId.has_value());
    if (self) {
      EXPECT_EQ(self->driverId, *c.driverId);
      // The empty vehicle id in the scripted record reads as having no vehicle.
      EXPECT_FALSE(self->vehicle);
    }
    EXPECT_EQ(rig.requestsTo("GET", kMePath).at(0).rawQuery, "orgId=org-1");
  }
}

// Uses the plain DataRig because DriverLiveRig always adds a membership, and here the list of
// organisations has to be empty.
TEST(DriverSelfProvider, WithoutAnOrganisationNothingIsSent) {
  DataRig rig;
  rig.withoutStore();
  rig.extraOverrides.push_back(
      app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({})));
  EXPECT_EQ(rig.settled(app::driverSelfProvider), std::nullopt);
  EXPECT_TRUE(rig.server.requests().empty());
}

// Either of the two reading rights is enough by itself. gps.history.manage doesn't imply reading:
// the provider then settles on an empty list without contacting the server.
TEST(DriverHistoryProvider, EitherRightLoadsAndNeitherSendsNothing) {
  struct Case {
    std::vector<std::string> permissions;
    bool sent;
  };
  const std::vector<Case> cases = {
      {{"gps.drivers.live.read"}, true},
      {{"gps.history.read"}, true},
      {{"gps.drivers.live.read", "gps.history.read"}, true},
      {{"gps.history.manage"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.permissions));
    DriverLiveRig rig(c.permissions);
    rig.server.on("GET", "/api/v1/gps/drivers/d1/history",
                  LoopbackReply::json(200, R"({"points": [{"latitude": 1, "longitude": 2, "fixAt": "t"}]})"));
    const auto points = rig.settled(app::driverHistoryProvider(app::DriverHistoryParams{"d1", "a", "b"}));
    EXPECT_EQ(points.size(), c.sent ? 1u : 0u);
    EXPECT_EQ(rig.server.requests().size(), c.sent ? 1u : 0u);
  }
}

// A slash inside the id must not open a new path segment, so "a/b" is sent as a%2Fb. An empty
// bound is left out completely instead of being sent as an empty from= or to=.
TEST(DriverHistoryProvider, TheIdIsOneSegmentAndEmptyBoundsAreLeftOut) {
  struct Case {
    app::DriverHistoryParams key;
    std::string path;
    std::string query;
  };
  const std::vector<Case> cases = {
      {{"a/b", "2026-01-01T00:00:00Z", "2026-01-02T00:00:00Z"},
       "/api/v1/gps/drivers/a%2Fb/history",
       "orgId=org-1&from=2026-01-01T00%3A00%3A00Z&to=2026-01-02T00%3A00%3A00Z"},
      {{"d 1", "", "t"}, "/api/v1/gps/drivers/d%201/history", "orgId=org-1&to=t"},
      {{"d1", "f", ""}, "/api/v1/gps/drivers/d1/history", "orgId=org-1&from=f"},
      {{"d1", "", ""}, "/api/v1/gps/drivers/d1/history", "orgId=org-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + "?" + c.query);
    DriverLiveRig rig({"gps.history.read"});
    // One wildcard route serves the differing ids, and the exact path is checked on the recorded
    // request below.
    rig.server.on("GET", "/api/v1/gps/drivers/*", LoopbackReply::json(200, R"({"points": []})"));
    EXPECT_TRUE(rig.settled(app::driverHistoryProvider(c.key)).empty());
    ASSERT_EQ(rig.server.requests().size(), 1u);
    // The recorded path is still in its encoded form, so %2F can be told apart from a real
    // separator.
    EXPECT_EQ(rig.server.requests()[0].path, c.path);
    EXPECT_EQ(rig.server.requests()[0].rawQuery, c.query);
  }
}

// Without an id there is no path to ask for, so the result is empty even though the right is held.
// In the offline half both bounds are empty, which doesn't stop the request from being tried.
TEST(DriverHistoryProvider, AnEmptyIdSendsNothingAndOfflineClearsTheFlag) {
  {
    DriverLiveRig rig({"gps.history.read"});
    EXPECT_TRUE(rig.settled(app::driverHistoryProvider(app::DriverHistoryParams{"", "a", "b"})).empty());
    EXPECT_TRUE(rig.server.requests().empty());
  }
  DriverLiveRig rig({"gps.history.read"}, true);
  EXPECT_TRUE(
      app::isConnectivityError(rig.failureOf(app::driverHistoryProvider(app::DriverHistoryParams{"d1", "", ""}))));
  EXPECT_FALSE(rig.online());
}

// The first answer is a 404, which settles as no record. After consenting the user may have one,
// so the reload must really ask again and not return the settled absence.
TEST(DriverSelfProvider, TheConsentsReloadAsksAgain) {
  DriverLiveRig rig({});
  rig.server.on("GET", kMePath,
                testsupport::LoopbackServer::sequence(
                    {LoopbackReply::json(404, "{}"), LoopbackReply::json(200, R"({"driverId": "d7"})")}));
  EXPECT_EQ(rig.settled(app::driverSelfProvider), std::nullopt);
  // Listening keeps the provider in use across the reload. The callback is empty because the
  // result is read with settled() afterwards.
  auto subscription = rig.container().listen(app::driverSelfProvider, [](const auto&, const auto&) {});
  rig.container().read(app::driverTrackerLinkProvider).refreshDriverSelf();
  const auto self = rig.settled(app::driverSelfProvider);
  ASSERT_TRUE(self);
  EXPECT_EQ(self->driverId, "d7");
  // One request for the first load and one for the reload.
  EXPECT_EQ(rig.requestsTo("GET", kMePath).size(), 2u);
}
