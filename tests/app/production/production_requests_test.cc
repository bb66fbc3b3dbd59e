// The production day, the calendar and the board's writes against a loopback server: the
// exact query texts with and without an organisation, the bodies as sent, encoded ids,
// and an answer that arrives after its last watcher left.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/production/board_rig.h"
#include "base/time/iso_date_time.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_api.h"
#include "data/production/production_providers.h"
#include "framework/ui/ui_test_support.h"

using namespace shared_data;

namespace {

using production_test::BoardRig;

}  // namespace

// Runs the providers and the write API against a loopback server and then compares what the server
// recorded: paths, raw queries and bodies as text. Each test sets its replies first, waits through
// the rig for a value, a failure or a finished call, and only then counts the requests. A rig and
// its server belong to one test or one round of a loop, so the counts start at zero. Without an
// organisation the orgId parameter is left out altogether rather than sent empty.
TEST(ProductionRequests, TheDayAsksForItsDateAndTheOrganisationWhenThereIsOne) {
  for (bool withOrg : {true, false}) {
    SCOPED_TRACE(withOrg);
    BoardRig rig(withOrg);
    rig.server.on(
        "GET", "/api/v1/production/day",
        LoopbackReply::json(200, R"({"organization": {"timezone": "Europe/Paris"}, "trips": [{"id": "t"}]})"));
    const app::ProductionDay day = rig.settled(app::productionDayProvider("2025-03-04"));
    EXPECT_EQ(day.timezone, "Europe/Paris");
    EXPECT_EQ(day.trips.size(), 1u);
    const auto sent = rig.requestsTo("GET", "/api/v1/production/day");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawQuery, withOrg ? "date=2025-03-04&orgId=org-1" : "date=2025-03-04");
  }
}

// Two kinds of failure end in the same provider error: a 500 from the server, and a 200 whose body
// the day's reader rejects because "quality" is a list.
TEST(ProductionRequests, AFailedOrMisshapenDayIsTheProvidersError) {
  BoardRig rig;
  rig.server.on("GET", "/api/v1/production/day",
                testsupport::LoopbackServer::sequence({LoopbackReply::json(500, R"({"message": "down"})"),
                                                       LoopbackReply::json(200, R"({"quality": []})")}));
  EXPECT_EQ(statusOf(rig.failureOf(app::productionDayProvider("2025-03-04"))), 500);
  // Makes the provider load again, which takes the second reply of the sequence.
  rig.container().invalidate(app::productionDayProvider("2025-03-04"));
  const std::exception_ptr misshapen = rig.failureOf(app::productionDayProvider("2025-03-04"));
  ASSERT_TRUE(misshapen);
  // The second error has no HTTP status, which shows that it came from reading the body and not
  // from the response.
  EXPECT_FALSE(statusOf(misshapen));
}

// The entries 3 and 12 share a date, and the later 12 is kept instead of a sum of 15. The
// provider's key is the month, and it is sent as such.
TEST(ProductionRequests, TheCalendarOfAMonthKeepsTheLastEntryOfADate) {
  BoardRig rig;
  rig.server.on("GET", "/api/v1/production/calendar",
                LoopbackReply::json(200, R"({"days": [{"date": "2025-03-04", "volumeM3": 3},
                                                      {"date": "2025-03-04", "volumeM3": 12}]})"));
  const auto days = rig.settled(app::productionCalendarProvider("2025-03"));
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days.at("2025-03-04").volumeM3, 12);
  const auto sent = rig.requestsTo("GET", "/api/v1/production/calendar");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].rawQuery, "month=2025-03&orgId=org-1");
}

// Without encoding, the "&" and "=" in the key would start a second parameter. They must arrive as
// %26 and %3D inside the date, and the rig has no organisation, so no other orgId can blur the
// check.
TEST(ProductionRequests, AKeyIsSentThroughTheQueryEncoding) {
  BoardRig rig(false);
  rig.server.on("GET", "/api/v1/production/day", LoopbackReply::json(200, "{}"));
  rig.settled(app::productionDayProvider("2025-03-04&orgId=x"));
  const auto sent = rig.requestsTo("GET", "/api/v1/production/day");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].rawQuery, "date=2025-03-04%26orgId%3Dx");
}

TEST(ProductionRequests, AnAnswerAfterTheLastWatcherLeftIsDropped) {
  BoardRig rig;
  rig.server.on("GET", "/api/v1/production/day",
                LoopbackReply::json(200, R"({"trips": [{"id": "t"}]})").after(std::chrono::milliseconds(300)));
  {
    // The returned subscription is what keeps the day watched; it ends with the enclosing scope.
    auto watching = rig.container().listen(app::productionDayProvider("2025-03-04"), [](auto&&, auto&&) {});
    // The request must have reached the server before the watcher leaves, or there would be no
    // late answer to test.
    ASSERT_TRUE(rig.server.waitForRequests(1));
  }
  // The watcher is gone and the day disposed while the answer is still on its way: the
  // request is not aborted, and its answer lands on nothing.
  ui_test::pumpPending();
  // The reply is held back for 300 ms, so it is still pending here, which proves that losing the
  // watcher did not cancel the request.
  EXPECT_EQ(rig.server.waitingCount(), 1u);
  ASSERT_TRUE(ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(rig.server.waitingCount(), 0u);
  // Watched again, the day is asked again.
  EXPECT_EQ(rig.settled(app::productionDayProvider("2025-03-04")).trips.size(), 1u);
  // The dropped answer was not kept for later use: the second watch needed a request of its own.
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/production/day").size(), 2u);
}

TEST(ProductionRequests, TheBoardsWritesSendTheirBodiesInOrder) {
  BoardRig rig;
  // The route is registered in its encoded form, since the slash in the id "t/1" must not split
  // the path into another segment.
  rig.server.on("POST", "/api/v1/concrete-trips/t%2F1/status", LoopbackReply::json(200, R"({"ok": true})"));
  rig.server.on("POST", "/api/v1/concrete-trips/t1/divert", LoopbackReply::json(200, R"({"trip": {"id": "t1"}})"));
  rig.server.on("POST", "/api/v1/concrete-requests/r1/split", LoopbackReply::json(200, "{}"));
  rig.server.on("POST", "/api/v1/concrete-requests/r1/approve", LoopbackReply::json(200, "{}"));
  auto api = rig.container().read(app::productionApiProvider);
  rig.run(api->moveTrip("t/1", "loading"));
  const auto answer = rig.run(api->divert("t1", "r2", "Site not ready", std::nullopt, false));
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["trip"]["id"], "t1");
  // A kept volume of 0 is sent like none at all: the body has no keptVolumeM3, the same as in the
  // call before. The override flag likewise appears only when it is true.
  rig.run(api->divert("t1", "r2", "Site not ready", 0.0, false));
  rig.run(api->divert("t1", "r2", "Customer refused", 3.5, true));
  // The start is converted to UTC, 07:30 at +01:00 becoming 06:30, and the capacity stays a real
  // in the text, 8.0.
  rig.run(api->split("r1", *app::parseIsoDateTime("2025-03-04T07:30:00+01:00"), 20, 8.0));
  rig.run(api->approve("r1"));
  std::vector<std::string> bodies;
  for (const auto& r : rig.server.requests()) bodies.push_back(r.method + " " + r.path + " " + r.body);
  // The whole list is compared as text, so an extra request, a changed sequence or members in
  // another order inside a body would also fail.
  EXPECT_EQ(
      bodies,
      (std::vector<std::string>{
          R"(POST /api/v1/concrete-trips/t%2F1/status {"to":"loading"})",
          R"(POST /api/v1/concrete-trips/t1/divert {"toRequestId":"r2","reason":"Site not ready"})",
          R"(POST /api/v1/concrete-trips/t1/divert {"toRequestId":"r2","reason":"Site not ready"})",
          R"(POST /api/v1/concrete-trips/t1/divert {"toRequestId":"r2","reason":"Customer refused","keptVolumeM3":3.5,"acceptOverAllocation":true})",
          R"(POST /api/v1/concrete-requests/r1/split {"capacityM3":8.0,"firstAt":"2025-03-04T06:30:00.000Z","intervalMinutes":20})",
          R"(POST /api/v1/concrete-requests/r1/approve {})",
      }));
}

TEST(ProductionRequests, ARefusedDiversionIsTheHttpFailureAndAnEmptyIdSendsNothing) {
  BoardRig rig;
  rig.server.on("POST", "/api/v1/concrete-trips/t1/divert",
                LoopbackReply::json(409, R"({"overrideable": true, "message": "Over allocation"})"));
  auto api = rig.container().read(app::productionApiProvider);
  try {
    rig.run(api->divert("t1", "r2", "Other reason", std::nullopt, false));
    // Reached only if the refusal did not throw, which would otherwise let the test pass without
    // checking the status.
    ADD_FAILURE() << "no failure";
  } catch (const fw::HttpException& failure) {
    EXPECT_EQ(failure.statusCode(), 409);
  }
  // An empty id is refused with an exception before anything is sent, so the count below stays at
  // the one diversion.
  EXPECT_THROW(rig.run(api->moveTrip("", "loading")), std::invalid_argument);
  EXPECT_THROW(rig.run(api->approve("")), std::invalid_argument);
  EXPECT_EQ(rig.server.requests().size(), 1u);
}
