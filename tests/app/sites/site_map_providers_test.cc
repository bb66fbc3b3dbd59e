// The map's site providers: the active-today set with its 300 s refresh on a test clock,
// shared by its watchers and gone with them; the places, company sites and bases behind
// the permission.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/manual_clock.h"
#include "app/data/shared_data_rig.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sites/active_today_provider.h"
#include "data/sites/map_site_providers.h"

using namespace shared_data;
using OrgKey = std::optional<std::string>;
using Ids = std::set<std::string>;

namespace {

// The permissions are the one thing that differs between memberships; kOrg goes in both as the
// membership's own org id and as its organization's id.
app::OrgMembership sitesMember(std::vector<std::string> permissions) {
  app::OrgMembership m;
  m.orgId = kOrg;
  m.organization.id = kOrg;
  m.permissions = std::move(permissions);
  return m;
}

// A data rig with the memberships given as ready data and the refresh timers taken from a manual
// clock. No membership request reaches the server, so a test may take requests()[0] as the first
// site request, or expect no request at all.
struct MapSitesRig : DataRig {
  explicit MapSitesRig(std::vector<std::string> permissions = {"sites.read"}) {
    withoutStore();
    extraOverrides.push_back(app::orgsProvider.overrideWithValue(
        fw::AsyncValue<std::vector<app::OrgMembership>>::data({sitesMember(std::move(permissions))})));
    // The clock is a member, so it is already built when the constructor's body asks it for its
    // timers.
    extraOverrides.push_back(app::activeTodayTimersProvider.overrideWithValue(clock.timers()));
  }
  // Counted by path, so that requests for the other site lists do not disturb the number.
  std::size_t activeTodayRequests() const {
    return requestsTo("GET", "/api/v1/construction-sites/active-today").size();
  }
  // The state as it stands now, without waiting. It may be loading, or hold an error together with
  // an earlier value.
  fw::AsyncValue<Ids> activeNow() { return container().read(app::activeTodaySiteIdsProvider(OrgKey(kOrg))); }
  // The callback does nothing: what matters is the returned subscription, which the caller must
  // hold for as long as the set is to count as watched.
  fw::Subscription watchActive() {
    return container().listen(
        app::activeTodaySiteIdsProvider(OrgKey(kOrg)),
        [](const std::optional<fw::AsyncValue<Ids>>&, const fw::AsyncValue<Ids>&) {}, true);
  }
  // An error counts as settled too. A state that is not loading satisfies this at once, so after a
  // clock step the tests first wait for the new request to reach the server.
  bool settledNow() {
    return testsupport::LoopbackServer::waitUntil([&] { return !activeNow().isLoading(); });
  }

  sync_testing::ManualClock clock;
};

}  // namespace

TEST(ActiveTodaySites, SharedWhileWatchedRefreshedEvery300sAndGoneWithItsWatchers) {
  MapSitesRig rig;
  rig.server.on("GET", "/api/v1/construction-sites/active-today",
                LoopbackReply::json(200, R"({"siteIds": ["c1", 7, "c1"]})"));
  {
    // Both subscriptions live in this block, so that its end drops them together.
    auto first = rig.watchActive();
    auto second = rig.watchActive();
    ASSERT_TRUE(rig.settledNow());
    // Of the three entries, the number 7 is taken as the string "7" and the second "c1" falls away
    // in the set.
    EXPECT_EQ(rig.activeNow().valueOrNull(), (Ids{"c1", "7"}));
    EXPECT_EQ(rig.activeTodayRequests(), 1u) << "two maps share one request";
    EXPECT_EQ(rig.server.requests()[0].rawQuery, "orgId=org-1");
    EXPECT_EQ(rig.clock.pendingDelays(), (std::vector<std::chrono::milliseconds>{std::chrono::seconds(300)}));

    // 299 s and then 1 s: the first step must bring no request, the second completes the 300 s and
    // brings exactly the next one.
    rig.clock.advance(std::chrono::seconds(299));
    EXPECT_EQ(rig.activeTodayRequests(), 1u);
    rig.clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(rig.server.waitForRequests(2));
    ASSERT_TRUE(rig.settledNow());
    EXPECT_EQ(rig.clock.pendingCount(), 1u) << "a new timer for the new fetch";
  }
  // Both maps closed: the set goes, and its timer with it.
  EXPECT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return rig.clock.pendingCount() == 0; }));
  // A new watch after the set has gone fetches again instead of showing the old ids: one request
  // at first, one refresh, and now the third.
  auto again = rig.watchActive();
  ASSERT_TRUE(rig.server.waitForRequests(3));
  ASSERT_TRUE(rig.settledNow());
  EXPECT_EQ(rig.activeTodayRequests(), 3u);
}

TEST(ActiveTodaySites, AFailureKeepsTheLastSet) {
  MapSitesRig rig;
  // One answer for each fetch in turn: a failure with nothing before it, a success, then a failure
  // that has a set to keep.
  rig.server.on("GET", "/api/v1/construction-sites/active-today",
                LoopbackServer::sequence({LoopbackReply::json(500, R"({"error": "x"})"),
                                          LoopbackReply::json(200, R"({"siteIds": ["c1"]})"),
                                          LoopbackReply::json(503, R"({})")}));
  auto watching = rig.watchActive();
  ASSERT_TRUE(rig.settledNow());
  EXPECT_TRUE(rig.activeNow().hasError());
  EXPECT_EQ(rig.activeNow().valueOrNull(), std::nullopt) << "no set before the first success";

  // The second request comes although the first one failed, so a failure also leads to a refresh
  // after 300 s.
  rig.clock.advance(std::chrono::seconds(300));
  ASSERT_TRUE(rig.server.waitForRequests(2));
  // It waits for the value itself, because the error of the first fetch would already pass for a
  // settled state.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return rig.activeNow().hasValue(); }));
  EXPECT_EQ(rig.activeNow().valueOrNull(), (Ids{"c1"}));

  rig.clock.advance(std::chrono::seconds(300));
  ASSERT_TRUE(rig.server.waitForRequests(3));
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return rig.activeNow().hasError(); }));
  // The error and the last good set are held at once: hasError is true while valueOrNull still
  // gives c1.
  EXPECT_EQ(rig.activeNow().valueOrNull(), (Ids{"c1"}));
}

TEST(ActiveTodaySites, AnswersThatAreNotAListGiveNone) {
  // Every body comes with status 200, so it is the shape of the answer that leaves the set empty,
  // not a failed request.
  for (const char* body : {R"({"siteIds": "c1"})", R"(["c1"])", ""}) {
    SCOPED_TRACE(body);
    MapSitesRig rig;
    rig.server.on("GET", "/api/v1/construction-sites/active-today", LoopbackReply::json(200, body));
    EXPECT_TRUE(rig.settled(app::activeTodaySiteIdsProvider(OrgKey(kOrg))).empty());
  }
  // Without an organization the set is empty at once: no request is sent and no refresh timer is
  // left waiting.
  MapSitesRig rig;
  EXPECT_TRUE(rig.settled(app::activeTodaySiteIdsProvider(OrgKey())).empty());
  EXPECT_TRUE(rig.server.requests().empty());
  EXPECT_EQ(rig.clock.pendingCount(), 0u);
}

TEST(MapSites, PlacesCompanySitesAndBasesBehindThePermission) {
  const char* companySites = R"({"sites": [
      {"id": "d1", "name": "Depot", "type": "depot", "latitude": 36.7, "longitude": 3.0, "radiusM": 300},
      {"id": "p1", "name": "Plant", "type": "concrete_plant", "latitude": 36.8, "longitude": 3.1}]})";
  // c1 and c2 lie at different points but share a customer, so they make one place of two. c3 has
  // coordinates as well, but is not in the active-today answer below and must not appear.
  const char* constructionSites = R"({"sites": [
      {"id": "c1", "name": "Tour", "customerName": "Acme", "latitude": 36.7, "longitude": 3.0},
      {"id": "c2", "name": "Villa", "customerName": "Acme", "latitude": 36.9, "longitude": 3.2},
      {"id": "c3", "name": "Old", "latitude": 36.6, "longitude": 3.3}], "total": 3})";
  struct Case {
    std::vector<std::string> permissions;
    bool sees;
  };
  // Either of the two site permissions is enough to see the lists; another permission, or none, is
  // not.
  for (const Case& c :
       std::vector<Case>{{{"sites.read"}, true}, {{"sites.manage"}, true}, {{"vehicles.read"}, false}, {{}, false}}) {
    SCOPED_TRACE(c.permissions.empty() ? "none" : c.permissions[0]);
    MapSitesRig rig(c.permissions);
    rig.server.on("GET", "/api/v1/company-sites", LoopbackReply::json(200, companySites));
    rig.server.on("GET", "/api/v1/construction-sites", LoopbackReply::json(200, constructionSites));
    rig.server.on("GET", "/api/v1/construction-sites/active-today",
                  LoopbackReply::json(200, R"({"siteIds": ["c1", "c2"]})"));
    const auto bases = rig.settled(app::fleetBasesProvider(OrgKey(kOrg)));
    const auto drawn = rig.settled(app::mapCompanySitesProvider(OrgKey(kOrg)));
    const auto places = rig.settled(app::sitePlacesProvider(OrgKey(kOrg)));
    EXPECT_EQ(rig.container().read(app::canSeeBasesProvider), c.sees);
    // Managing needs sites.manage: with sites.read the bases are seen but cannot be managed.
    EXPECT_EQ(rig.container().read(app::canManageBasesProvider),
              c.permissions == std::vector<std::string>{"sites.manage"});
    if (!c.sees) {
      EXPECT_TRUE(bases.empty());
      EXPECT_TRUE(drawn.empty());
      EXPECT_TRUE(places.empty());
      // The server has answers ready for all three paths, so empty lists alone would not show that
      // the permission is checked before anything is asked.
      EXPECT_TRUE(rig.server.requests().empty());
      continue;
    }
    // The one company-sites answer is split by type: the depot becomes a base with its own 300 m,
    // the plant a site drawn on the map.
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(bases[0].id, "d1");
    EXPECT_EQ(bases[0].radiusM, 300);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].id, "p1");
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].title, "Acme");
    EXPECT_EQ(places[0].count(), 2u);
  }
}

// The places are empty here through the failed active-today answer, the other two through the
// failed company list.
TEST(MapSites, AFailedListGivesNone) {
  MapSitesRig rig;
  rig.server.on("GET", "/api/v1/company-sites", LoopbackReply::json(500, "{}"));
  rig.server.on("GET", "/api/v1/construction-sites/active-today", LoopbackReply::json(500, "{}"));
  EXPECT_TRUE(rig.settled(app::fleetBasesProvider(OrgKey(kOrg))).empty());
  EXPECT_TRUE(rig.settled(app::mapCompanySitesProvider(OrgKey(kOrg))).empty());
  EXPECT_TRUE(rig.settled(app::sitePlacesProvider(OrgKey(kOrg))).empty());
}
