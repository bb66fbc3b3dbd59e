/*
 * Checks how a trip report is read from JSON and how its provider fetches it, without building a
 * screen. The reading test compares whole reports, so a field that should have fallen back to its
 * default shows up as a difference. The provider tests run a request to its end through the rig's
 * container and then look at the recorded requests and the online flag. Parameters identify a
 * request, so a test that wants a new one must change them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/online/online_provider.h"
#include "data/provider_future.h"
#include "data/reports/trip_report.h"
#include "reports_rig.h"

namespace tripReportTest {

using reportstest::LoopbackReply;
using reportstest::ReportsRig;
using Json = nlohmann::json;

TEST(TripReportReading, ToleratesEveryWrongKind) {
  struct Case {
    const char* name;
    const char* answer;
    app::TripReport expected;
  };
  // The sample gives the minutes as the text "95" and adds a "device" field; the first is read as
  // a number, the second has no place in the row.
  app::TripReportRow full{"v1", "Mixer 1", std::string("12-345"), 3, 42.25, 95, "2026-04-30T06:00:00Z",
                          "2026-04-30T15:00:00Z"};
  // What stays of a row with unusable figures: "abc" and true become 0, and absent times become
  // empty texts. The row itself is kept.
  app::TripReportRow bare{"7", "", std::nullopt, 3, 0, 0, "", ""};
  // An expected report lists its rows, then the vehicles, kilometres and minutes of the totals.
  // The totals are read as sent, not summed from the rows: the full row has 42.25 km while its
  // report has 0.
  const Case cases[] = {
      {"totals as texts", R"({"trips":[],"totals":{"vehicles":"2","distanceKm":"12.5","durationMin":" 30 "}})",
       {{}, 2, 12.5, 30}},
      {"vehicles missing", R"({"totals":{"distanceKm":1.5}})", {{}, 0, 1.5, 0}},
      {"totals not an object", R"({"totals":[1,2]})", {}},
      {"not an object", R"([1,2,3])", {}},
      {"a full row",
       R"({"trips":[{"vehicleId":"v1","vehicle":"Mixer 1","plate":"12-345","device":"d","count":3,"distanceKm":42.25,
          "durationMin":"95","from":"2026-04-30T06:00:00Z","to":"2026-04-30T15:00:00Z"}]})",
       {{full}, 0, 0, 0}},
      {"rows of other kinds skipped, a numeric id as text, 2.5 trips as 3, an empty plate as none",
       R"({"trips":[1,"x",null,{"vehicleId":7,"plate":"","count":2.5,"distanceKm":"abc","durationMin":true}]})",
       {{bare}, 0, 0, 0}},
      {"trips not a list", R"({"trips":{"vehicleId":"v1"}})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::TripReport::fromJson(Json::parse(c.answer)), c.expected);
  }
  // A null document, as opposed to an empty object, is tolerated too.
  EXPECT_EQ(app::TripReport::fromJson(Json()), app::TripReport{});
  // Without a vehicle name the id stands in; with a name and a plate the two are joined.
  EXPECT_EQ(bare.displayName(), "7");
  EXPECT_EQ(full.displayName(), "Mixer 1 · 12-345");
}

TEST(TripReportProvider, EqualParamsShareOneRequestAndTheQueryCarriesThem) {
  ReportsRig rig;
  rig.h.server.on("GET", "/api/v1/reports/trips",
                  LoopbackReply::json(200, R"({"trips":[{"vehicleId":"v1","count":1}],"totals":{"vehicles":1}})"));
  auto& container = rig.container();
  const app::ReportParams first{std::string("o1"), "2026-04-24T10:00:00.000Z", "2026-05-01T10:00:00.000Z"};
  const app::ReportParams second{std::string("o1"), std::string("2026-04-24T10:00:00.000Z"),
                                 std::string("2026-05-01T10:00:00.000Z")};
  EXPECT_EQ(first, second);
  // Equal parameters must also hash alike, or a lookup by hash could miss the entry and send a
  // second request.
  EXPECT_EQ(std::hash<app::ReportParams>{}(first), std::hash<app::ReportParams>{}(second));
  const app::TripReport a = fw::runSync(app::awaitSettled(container, app::tripReportProvider(first)));
  const app::TripReport b = fw::runSync(app::awaitSettled(container, app::tripReportProvider(second)));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.vehicles, 1);
  // The second read came after the first had settled, and was served from its result.
  ASSERT_EQ(rig.requestsTo("/api/v1/reports/trips"), 1u);
  const auto& request = rig.h.server.requests().back();
  EXPECT_EQ(request.queryValue("orgId"), "o1");
  EXPECT_EQ(request.queryValue("from"), "2026-04-24T10:00:00.000Z");
  EXPECT_EQ(request.queryValue("to"), "2026-05-01T10:00:00.000Z");
}

TEST(TripReportProvider, WithoutAnOrganisationNothingIsAsked) {
  ReportsRig rig;
  // An empty id counts as no organisation, just like an absent one.
  for (const std::optional<std::string>& orgId : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const app::TripReport report = fw::runSync(
        app::awaitSettled(rig.container(), app::tripReportProvider(app::ReportParams{orgId, "a", "b"})));
    // The result is an empty report and not an error, so a caller needs no special case.
    EXPECT_EQ(report, app::TripReport{});
  }
  EXPECT_TRUE(rig.h.server.requests().empty());
}

TEST(TripReportProvider, TheOnlineFlagFollowsTheOutcome) {
  {
    ReportsRig rig;
    // Three answers for three loads. The end differs in each ("b", "x", "c"), so that each load is
    // a request of its own and not the earlier failure again.
    rig.h.server.on("GET", "/api/v1/reports/trips",
                    testsupport::LoopbackServer::sequence({LoopbackReply::json(500, R"({"message":"down"})"),
                                                           LoopbackReply::json(500, R"({"message":"down"})"),
                                                           LoopbackReply::json(200, "{}")}));
    auto& container = rig.container();
    // A refusal is an answer of a reachable server: the flag stays as it was.
    EXPECT_ANY_THROW(fw::runSync(app::awaitSettled(
        container, app::tripReportProvider(app::ReportParams{std::string("o1"), "a", "b"}))));
    EXPECT_TRUE(container.read(app::onlineProvider));
    // Set by hand to test the other direction: the next refusal must not turn the flag on either.
    container.read(app::onlineProvider.notifier())->set(false);
    EXPECT_ANY_THROW(fw::runSync(app::awaitSettled(
        container, app::tripReportProvider(app::ReportParams{std::string("o1"), "a", "x"}))));
    EXPECT_FALSE(container.read(app::onlineProvider));
    fw::runSync(app::awaitSettled(container, app::tripReportProvider(app::ReportParams{std::string("o1"), "a", "c"})));
    // A successful answer turns the flag back on, even with an empty object as its body.
    EXPECT_TRUE(container.read(app::onlineProvider));
  }
  ReportsRig offline;
  // Cut off before the container is first used, so the load below fails for want of a connection
  // and not by a refusal. That kind of failure does turn the flag off.
  offline.h.goOffline();
  auto& container = offline.container();
  EXPECT_ANY_THROW(fw::runSync(
      app::awaitSettled(container, app::tripReportProvider(app::ReportParams{std::string("o1"), "a", "b"}))));
  EXPECT_FALSE(container.read(app::onlineProvider));
}

}  // namespace tripReportTest
