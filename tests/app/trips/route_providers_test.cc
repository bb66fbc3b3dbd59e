// Route trails page by page and the movement of a period against a scripted backend.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "data/tracking/route_providers.h"

using namespace shared_data;

namespace {

// Runs the route trail and vehicle movement providers against a loopback server and checks both
// what they return and which requests they sent. A test routes its replies on a RouteRig, settles
// a provider for kKey, then reads the recorded requests back, so the replies must be in place
// before the provider is first read. The trail is followed by cursor from page to page, while the
// movement joins two separate requests into one value. The slash in the vehicle id shows up as %2F
// in the paths.
const char* kRoutePath = "/api/v1/vehicles/v%2F1/route";
const app::HistoryParams kKey{"v/1", "2026-04-30T10:00:00Z", "2026-05-01T10:00:00Z", 2000};

// Builds one reply body. Without a cursor the nextCursor key is left out, while an empty string is
// written as an empty value, so the two endings of a trail can be told apart.
std::string pageOf(int positions, const std::optional<std::string>& cursor) {
  Json route = Json::array();
  for (int i = 0; i < positions; ++i) route.push_back(Json{{"lat", i}, {"lng", 3}});
  Json reply{{"route", route}};
  if (cursor) reply["nextCursor"] = *cursor;
  return reply.dump();
}

// The cursor each request carried, "-" for none.
std::vector<std::string> cursorsSent(const DataRig& rig) {
  std::vector<std::string> cursors;
  for (const auto& r : rig.requestsTo("GET", kRoutePath)) {
    // A request without a cursor still adds an entry, so the length of the result is also the
    // number of pages asked for.
    std::string cursor = "-";
    for (const auto& [name, value] : r.query)
      if (name == "cursor") cursor = value;
    cursors.push_back(cursor);
  }
  return cursors;
}

struct RouteRig : DataRig {
  explicit RouteRig(bool offline = false) {
    if (offline) goOffline();
    withoutStore();
  }
};

}  // namespace

TEST(RouteTrail, PagingStopsByItsRules) {
  struct Case {
    const char* name;
    std::vector<LoopbackReply> replies;
    std::vector<std::string> cursors;
    std::size_t positions;
    bool truncated;
  };
  // Paging ends without truncation when there is nothing new to follow. With a repeated cursor,
  // page one gives 2 positions and c1, page two gives 3 and c1 again, so the trail stops at 5. The
  // empty page offers c2, yet c2 is not requested. A body that is an array instead of an object
  // counts as an empty trail, not as a failure.
  const std::vector<Case> cases = {
      {"no cursor", {LoopbackReply::json(200, pageOf(2, std::nullopt))}, {"-"}, 2, false},
      {"an empty cursor", {LoopbackReply::json(200, pageOf(2, std::string("")))}, {"-"}, 2, false},
      {"a repeated cursor",
       {LoopbackReply::json(200, pageOf(2, std::string("c1"))), LoopbackReply::json(200, pageOf(3, std::string("c1")))},
       {"-", "c1"},
       5,
       false},
      {"an empty page with a cursor",
       {LoopbackReply::json(200, pageOf(2, std::string("c1"))), LoopbackReply::json(200, pageOf(0, std::string("c2")))},
       {"-", "c1"},
       2,
       false},
      {"an answer of another shape", {LoopbackReply::json(200, R"(["x"])")}, {"-"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteRig rig;
    rig.server.on("GET", kRoutePath, testsupport::LoopbackServer::sequence(c.replies));
    const app::RouteTrail trail = rig.settled(app::routeTrailProvider(kKey));
    EXPECT_EQ(cursorsSent(rig), c.cursors);
    EXPECT_EQ(trail.positions.size(), c.positions);
    EXPECT_EQ(trail.truncated, c.truncated);
  }
}

TEST(RouteTrail, EndlessCursorsStopAfterTenRequests) {
  int page = 0;  // outlives the server that counts with it
  RouteRig rig;
  // Each reply offers a cursor not seen before, so neither the repeated-cursor rule nor the
  // empty-page rule can end this trail and the request limit has to.
  rig.server.on("GET", kRoutePath, [&page](const RecordedRequest&) {
    ++page;
    return LoopbackReply::json(200, pageOf(1, "c" + std::to_string(page)));
  });
  // Starts from offline so that the check for online further down proves that an answered request
  // restores the state.
  rig.setOnline(false);
  const app::RouteTrail trail = rig.settled(app::routeTrailProvider(kKey));
  EXPECT_TRUE(trail.truncated);
  EXPECT_EQ(trail.positions.size(), 10u);
  // Request n carries the cursor of reply n-1: the first has none and the tenth sends c9. The c10
  // in the tenth reply is left unfollowed, which is why the trail is marked truncated.
  EXPECT_EQ(cursorsSent(rig), (std::vector<std::string>{"-", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}));
  EXPECT_TRUE(rig.online());
  const auto first = rig.requestsTo("GET", kRoutePath).at(0);
  EXPECT_EQ(first.rawQuery, "from=2026-04-30T10%3A00%3A00Z&to=2026-05-01T10%3A00%3A00Z&limit=2000");
}

TEST(RouteTrail, AFailureOnAnyPageFailsTheWholeTrail) {
  RouteRig rig;
  // Two good pages come first, so 4 positions are already read when the third page fails. They are
  // not handed out as a partial trail.
  rig.server.on("GET", kRoutePath,
                testsupport::LoopbackServer::sequence({LoopbackReply::json(200, pageOf(2, std::string("c1"))),
                                                       LoopbackReply::json(200, pageOf(2, std::string("c2"))),
                                                       LoopbackReply::json(500, R"({"message": "down"})")}));
  const auto failure = rig.failureOf(app::routeTrailProvider(kKey));
  EXPECT_EQ(statusOf(failure), 500);
  EXPECT_EQ(rig.requestsTo("GET", kRoutePath).size(), 3u);
  // A 500 is still an answer from the server, so it must not be taken for a lost connection.
  EXPECT_TRUE(rig.online());
}

TEST(RouteTrail, AConnectivityFailureSetsOffline) {
  RouteRig rig(true);
  EXPECT_TRUE(app::isConnectivityError(rig.failureOf(app::routeTrailProvider(kKey))));
  EXPECT_FALSE(rig.online());
}

TEST(RouteTrail, KeysThatDifferOnlyInTheirLimitAreTwoEntries) {
  RouteRig rig;
  rig.server.on("GET", kRoutePath, LoopbackReply::json(200, pageOf(1, std::nullopt)));
  app::HistoryParams small = kKey;
  small.limit = 200;
  // Both entries are held by a listener for the rest of the test. Without it an unwatched entry
  // could be released between the reads, and the last read of kKey would send a third request.
  auto keep = rig.container().listen(app::routeTrailProvider(kKey), [](const auto&, const auto&) {});
  auto keepSmall = rig.container().listen(app::routeTrailProvider(small), [](const auto&, const auto&) {});
  rig.settled(app::routeTrailProvider(kKey));
  rig.settled(app::routeTrailProvider(small));
  rig.settled(app::routeTrailProvider(kKey));
  const auto sent = rig.requestsTo("GET", kRoutePath);
  ASSERT_EQ(sent.size(), 2u);
  std::set<std::string> limits;
  // Cuts from the last "limit=" to the end of the query, which works because limit is the final
  // parameter. The set makes the order of arrival irrelevant.
  for (const auto& r : sent) limits.insert(r.rawQuery.substr(r.rawQuery.rfind("limit=")));
  EXPECT_EQ(limits, (std::set<std::string>{"limit=200", "limit=2000"}));
}

TEST(RouteTrail, AnEntryNobodyWatchesIsReleased) {
  RouteRig rig;
  rig.server.on("GET", kRoutePath, LoopbackReply::json(200, pageOf(1, std::nullopt)));
  rig.settled(app::routeTrailProvider(kKey));
  // Nothing listens after settled() returns, and the release may come a little later, hence the
  // wait.
  ASSERT_TRUE(
      testsupport::LoopbackServer::waitUntil([&] { return !rig.container().exists(app::routeTrailProvider(kKey)); }));
}

TEST(VehicleMovement, BothRequestsAreInTheAirTogether) {
  RouteRig rig;
  // A stalled reply keeps its request open. The second request can therefore arrive only if it
  // does not wait for the first one's answer.
  rig.server.on("GET", "/api/v1/vehicles/v%2F1/stops", LoopbackReply::stalled());
  rig.server.on("GET", "/api/v1/vehicles/v%2F1/speed-events", LoopbackReply::stalled());
  auto keep = rig.container().listen(app::vehicleMovementProvider(kKey), [](const auto&, const auto&) {});
  ASSERT_TRUE(rig.server.waitForRequests(2));
  EXPECT_EQ(rig.server.waitingCount(), 2u);
  // The limit of 2000 in kKey belongs to the trail and is absent from both movement queries.
  for (const auto& r : rig.server.requests())
    EXPECT_EQ(r.rawQuery, "from=2026-04-30T10%3A00%3A00Z&to=2026-05-01T10%3A00%3A00Z");
  EXPECT_TRUE(rig.container().read(app::vehicleMovementProvider(kKey)).isLoading());
  // Unwatched, the entry goes and its requests with it.
  keep.cancel();
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil(
      [&] { return !rig.container().exists(app::vehicleMovementProvider(kKey)); }));
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return rig.server.waitingCount() == 0; }));
}

TEST(VehicleMovement, BothHalvesAreNeeded) {
  struct Case {
    const char* name;
    LoopbackReply stops;
    LoopbackReply events;
    bool fails;
  };
  // Either half failing fails the whole movement, whichever of the two it is and whether the
  // status is 500 or 403.
  const std::vector<Case> cases = {
      {"both answer", LoopbackReply::json(200, R"({"stops": [{"durationSeconds": 89.5}], "truncated": true})"),
       LoopbackReply::json(200, R"({"events": [{"speedKmh": 91, "overByKmh": 11}]})"), false},
      {"the stops fail", LoopbackReply::json(500, "{}"), LoopbackReply::json(200, R"({"events": []})"), true},
      {"the events fail", LoopbackReply::json(200, R"({"stops": []})"), LoopbackReply::json(403, "{}"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteRig rig;
    rig.server.on("GET", "/api/v1/vehicles/v%2F1/stops", c.stops);
    rig.server.on("GET", "/api/v1/vehicles/v%2F1/speed-events", c.events);
    if (c.fails) {
      EXPECT_TRUE(rig.failureOf(app::vehicleMovementProvider(kKey)));
      continue;
    }
    const app::VehicleMovement m = rig.settled(app::vehicleMovementProvider(kKey));
    ASSERT_EQ(m.stops.size(), 1u);
    // 89.5 seconds are rounded to 90. The truncated flag came with the stops alone, so the events,
    // whose reply has no such key, stay untruncated.
    EXPECT_EQ(m.stops[0].durationSeconds, 90);
    EXPECT_TRUE(m.stopsTruncated);
    EXPECT_FALSE(m.eventsTruncated);
    ASSERT_EQ(m.speedEvents.size(), 1u);
    EXPECT_EQ(m.speedEvents[0].overByKmh, 11);
  }
}
