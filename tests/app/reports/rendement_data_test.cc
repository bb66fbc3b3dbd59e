/*
 * Checks the numbers behind the rendement report before a screen is involved: the dates of a
 * period, the reading of loosely typed JSON, and the providers that fetch it. The first two tests
 * call plain functions. The provider tests register replies on the rig's loopback server, add
 * overrides before asking for the container, then run awaitSettled to its end and look at the
 * recorded requests or the online flag. A rig is built inside the test or block that uses it, so
 * kept answers and flags do not leak between tests.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "data/online/online_provider.h"
#include "data/provider_future.h"
#include "data/reports/rendement_report.h"
#include "reports_rig.h"

namespace rendementDataTest {

using namespace std::chrono;
using namespace std::chrono_literals;
using reportstest::LoopbackReply;
using reportstest::ReportsRig;
using Json = nlohmann::json;
using app::RendementPeriod;

TEST(RendementRange, EveryPeriodOnTheCalendarsEdges) {
  // Both bounds belong to the range, so a period of one day has the same text in from and to.
  struct Case {
    year_month_day today;
    RendementPeriod period;
    const char* from;
    const char* to;
  };
  // A week is the six days before today plus today, not a calendar week: 2025-01-01 gives
  // 2024-12-26 to 2025-01-01. Last month must come from the month and not from today's day number:
  // 2024-03-31 has no counterpart in February, yet the range is 2024-02-01 to 2024-02-29, and in
  // 2023 it ends on the 28th.
  const Case cases[] = {
      {2025y / 1 / 1, RendementPeriod::yesterday, "2024-12-31", "2024-12-31"},
      {2024y / 3 / 3, RendementPeriod::week, "2024-02-26", "2024-03-03"},
      {2025y / 1 / 4, RendementPeriod::week, "2024-12-29", "2025-01-04"},
      {2025y / 3 / 1, RendementPeriod::month, "2025-03-01", "2025-03-01"},
      {2025y / 1 / 15, RendementPeriod::lastMonth, "2024-12-01", "2024-12-31"},
      {2024y / 3 / 31, RendementPeriod::lastMonth, "2024-02-01", "2024-02-29"},
      {2023y / 3 / 31, RendementPeriod::lastMonth, "2023-02-01", "2023-02-28"},
      {2025y / 1 / 1, RendementPeriod::today, "2025-01-01", "2025-01-01"},
      {2025y / 1 / 1, RendementPeriod::week, "2024-12-26", "2025-01-01"},
      {2025y / 1 / 1, RendementPeriod::month, "2025-01-01", "2025-01-01"},
      {2025y / 1 / 1, RendementPeriod::lastMonth, "2024-12-01", "2024-12-31"},
      {2024y / 2 / 29, RendementPeriod::today, "2024-02-29", "2024-02-29"},
      {2024y / 2 / 29, RendementPeriod::yesterday, "2024-02-28", "2024-02-28"},
      {2024y / 2 / 29, RendementPeriod::week, "2024-02-23", "2024-02-29"},
      {2024y / 2 / 29, RendementPeriod::month, "2024-02-01", "2024-02-29"},
      {2024y / 2 / 29, RendementPeriod::lastMonth, "2024-01-01", "2024-01-31"},
      {2024y / 3 / 1, RendementPeriod::today, "2024-03-01", "2024-03-01"},
      {2024y / 3 / 1, RendementPeriod::yesterday, "2024-02-29", "2024-02-29"},
      {2024y / 3 / 1, RendementPeriod::week, "2024-02-24", "2024-03-01"},
      {2024y / 3 / 1, RendementPeriod::month, "2024-03-01", "2024-03-01"},
      {2024y / 3 / 1, RendementPeriod::lastMonth, "2024-02-01", "2024-02-29"},
  };
  for (const Case& c : cases) {
    // Several rows share a day or a period, so the trace gives the period together with the
    // expected start.
    SCOPED_TRACE(std::string(app::rendementPeriodName(c.period)) + " " + c.from);
    const auto [from, to] = app::rendementRange(c.period, c.today);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
  }
  // A week is seven days on any day of a year.
  for (sys_days day = sys_days{2024y / 1 / 1}; day < sys_days{2025y / 1 / 1}; day += days(1)) {
    // The loop runs through the 366 days of 2024, so it crosses the leap day and the turn of each
    // month. The one-day range of today serves as the date formatter, which spares the test a
    // second way of writing dates.
    const auto [from, to] = app::rendementRange(RendementPeriod::week, year_month_day{day});
    EXPECT_EQ(to, app::rendementRange(RendementPeriod::today, year_month_day{day}).first);
    // Six days back, since today itself is the seventh.
    EXPECT_EQ(from, app::rendementRange(RendementPeriod::today, year_month_day{day - days(6)}).first);
  }
}

TEST(RendementReading, TheAnswersRulesField) {
  // Numbers written as text are accepted, text in place of a boolean is not, and list entries of
  // the wrong shape are dropped while their neighbours stay. A wrong field therefore costs that
  // field or entry, not the whole report.
  const app::RendementReport report = app::RendementReport::fromJson(Json::parse(R"({
    "missingPlant": "true", "failedVehicles": [3, "A"], "vehiclesWithoutTracker": "x",
    "settings": {"overspeedKmh": "80"},
    "unattributed": [{"vehicleName": "T1", "rotations": "2.6"}, {"rotations": 1}, 5],
    "drivers": [{"driverId": 12, "name": "Ali", "workIndex": "abc", "maxSpeedKmh": null, "rotations": "4"}, "x"],
    "vehicles": [{"vehicleId": "v1", "tracked": "true"}]
  })"));
  EXPECT_FALSE(report.missingPlant);
  EXPECT_TRUE(app::RendementReport::fromJson(Json::parse(R"({"missingPlant": true})")).missingPlant);
  EXPECT_EQ(report.failedVehicles, (std::vector<std::string>{"3", "A"}));
  EXPECT_TRUE(report.vehiclesWithoutTracker.empty());
  EXPECT_EQ(report.overspeedKmh, 80);
  // 2.6 rotations are shown rounded as 3, an entry without a name gets a dash, and the bare 5 is
  // left out.
  EXPECT_EQ(report.unattributed, (std::vector<std::string>{"T1 (3)", "— (1)"}));
  ASSERT_EQ(report.drivers.size(), 1u);
  // A numeric id becomes text, so later code can handle ids as strings.
  EXPECT_EQ(report.drivers[0].driverId, "12");
  EXPECT_EQ(report.drivers[0].rotations, 4);
  // Text that is no number and an explicit null both end as no value, which keeps "not known"
  // apart from a real zero.
  EXPECT_EQ(report.drivers[0].workIndex, std::nullopt);
  EXPECT_EQ(report.drivers[0].maxSpeedKmh, std::nullopt);
  ASSERT_EQ(report.vehicles.size(), 1u);
  EXPECT_FALSE(report.vehicles[0].tracked);
  // An answer that is no object, or whose settings are no object, reads as the default report
  // instead of throwing.
  for (const char* answer : {"[1,2]", "\"text\"", "null", "{\"settings\": 5}"})
    EXPECT_EQ(app::RendementReport::fromJson(Json::parse(answer)), app::RendementReport{}) << answer;

  // The detail follows the same tolerant reading, with fallbacks of its own for source, kind and
  // site.
  const app::RendementDetail detail = app::RendementDetail::fromJson(Json::parse(R"({
    "driver": "not an object",
    "rotations": [{"day": "2026-04-30", "standard": {"totalMin": "42"}, "destination": {"latitude": 36.7}},
                  {"source": "planning", "kind": "concrete", "siteName": "", "destination": [1]}],
    "harsh": [{"at": "2026-04-30T08:00:00Z", "type": "harsh_brake"}, 3],
    "notCounted": [{"day": "d1", "siteName": "Site A", "requestNumber": "R1", "reason": "no_plant_position"},
                   {"day": "d2", "siteName": null, "requestNumber": 77},
                   {"day": "d3"}]
  })"));
  EXPECT_EQ(detail.driver, std::nullopt);
  ASSERT_EQ(detail.rotations.size(), 2u);
  // The first rotation names neither source nor kind, so the defaults gps and other apply; the
  // second one states its source and keeps it.
  EXPECT_EQ(detail.rotations[0].source, "gps");
  EXPECT_EQ(detail.rotations[0].kind, "other");
  EXPECT_EQ(detail.rotations[0].standardMin, 42);
  EXPECT_EQ(detail.rotations[0].destinationLatitude, 36.7);
  // Half a position is kept as it came: a latitude can be present without a longitude, so code
  // that needs a point has to check both.
  EXPECT_EQ(detail.rotations[0].destinationLongitude, std::nullopt);
  EXPECT_EQ(detail.rotations[1].source, "planning");
  // An empty site name counts as no name.
  EXPECT_EQ(detail.rotations[1].siteName, std::nullopt);
  EXPECT_EQ(detail.rotations[1].destinationLatitude, std::nullopt);
  EXPECT_EQ(detail.harsh, (std::vector<app::HarshEvent>{{"2026-04-30T08:00:00Z", "harsh_brake"}}));
  ASSERT_EQ(detail.notCounted.size(), 3u);
  // The site name wins over the request number. With a null name the number 77 steps in as text,
  // and with neither the site is an empty string.
  EXPECT_EQ(detail.notCounted[0].site, "Site A");
  EXPECT_EQ(detail.notCounted[1].site, "77");
  EXPECT_EQ(detail.notCounted[2].site, "");
  EXPECT_EQ(detail.notCounted[2].reason, "");
  EXPECT_EQ(app::RendementDetail::fromJson(Json::parse("[]")), app::RendementDetail{});
}

TEST(RendementProviders, TheQueryOneRequestPerParamsAndNothingWithoutAnOrganisation) {
  ReportsRig rig;
  rig.h.server.on("GET", "/api/v1/reports/rendement", LoopbackReply::json(200, R"({"drivers":[{"driverId":"d1"}]})"));
  rig.h.server.on("GET", "/api/v1/reports/rendement/driver", LoopbackReply::json(200, R"({"driver":{"name":"A"}})"));
  auto& container = rig.container();
  const app::RendementParams params{std::string("o1"), "2026-04-25", "2026-05-01"};
  // Built separately with the same contents. Equal params must also hash alike, or a lookup by
  // params would miss the kept answer and send a second request.
  const app::RendementParams same{std::string("o1"), std::string("2026-04-25"), std::string("2026-05-01")};
  EXPECT_EQ(std::hash<app::RendementParams>{}(params), std::hash<app::RendementParams>{}(same));
  EXPECT_EQ(fw::runSync(app::awaitSettled(container, app::rendementReportProvider(params))).drivers.size(), 1u);
  // Awaiting the provider with equal params finds the settled answer, so the request count below
  // stays at one.
  fw::runSync(app::awaitSettled(container, app::rendementReportProvider(same)));
  ASSERT_EQ(rig.requestsTo("/api/v1/reports/rendement"), 1u);
  const auto& asked = rig.h.server.requests().back();
  EXPECT_EQ(asked.query, (testsupport::Fields{{"orgId", "o1"}, {"from", "2026-04-25"}, {"to", "2026-05-01"}}));

  // The id holds a space and an ampersand on purpose. Unescaped in the URL, the ampersand would
  // cut the value after "d 1" and start another field.
  const app::RendementDriverParams driver{params, "d 1&2"};
  EXPECT_EQ(driver, (app::RendementDriverParams{same, "d 1&2"}));
  const app::RendementDetail detail = fw::runSync(app::awaitSettled(container, app::rendementDriverProvider(driver)));
  ASSERT_TRUE(detail.driver);
  EXPECT_EQ(detail.driver->name, "A");
  EXPECT_EQ(
      rig.h.server.requests().back().query,
      (testsupport::Fields{{"orgId", "o1"}, {"from", "2026-04-25"}, {"to", "2026-05-01"}, {"driverId", "d 1&2"}}));

  // The earlier requests are cleared so that the emptiness check at the end speaks for the params
  // without an organisation alone.
  rig.h.server.clearRequests();
  // A missing organisation and an empty one are treated alike: both providers settle with a
  // default value and send nothing.
  for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const app::RendementParams without{none, "2026-04-25", "2026-05-01"};
    EXPECT_EQ(fw::runSync(app::awaitSettled(container, app::rendementReportProvider(without))), app::RendementReport{});
    EXPECT_EQ(fw::runSync(app::awaitSettled(container, app::rendementDriverProvider({without, "d1"}))),
              app::RendementDetail{});
  }
  EXPECT_TRUE(rig.h.server.requests().empty());
}

TEST(RendementProviders, TheOnlineFlagAfterAnAnswerARefusalAndNoConnection) {
  const app::RendementParams params{std::string("o1"), "a", "b"};
  {
    ReportsRig rig;
    // The first request gets the 500 and the second the 200, so the order of the two awaits below
    // matters.
    rig.h.server.on(
        "GET", "/api/v1/reports/rendement",
        testsupport::LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::json(200, "{}")}));
    auto& container = rig.container();
    EXPECT_ANY_THROW(fw::runSync(app::awaitSettled(container, app::rendementReportProvider(params))));
    // A refusal comes from a server that was reached: the flag stays as it was.
    EXPECT_TRUE(container.read(app::onlineProvider));
    // The flag is set to false by hand so that the true read at the end must come from the
    // successful answer.
    container.read(app::onlineProvider.notifier())->set(false);
    // Drops the failure kept for these params, so that the next await sends a request again.
    container.invalidate(app::rendementReportProvider(params));
    fw::runSync(app::awaitSettled(container, app::rendementReportProvider(params)));
    EXPECT_TRUE(container.read(app::onlineProvider));
  }
  ReportsRig offline;
  // Goes offline before the container is asked for, so the very first request already finds no
  // connection.
  offline.h.goOffline();
  auto& container = offline.container();
  EXPECT_ANY_THROW(fw::runSync(app::awaitSettled(container, app::rendementReportProvider(params))));
  EXPECT_FALSE(container.read(app::onlineProvider));
}

TEST(RendementProviders, TheReportWaitsLongerThanTheClientButNotForEver) {
  const app::RendementParams params{std::string("o1"), "a", "b"};
  {
    // The client gives up after 100 ms; a report that answers after 400 ms still arrives.
    ReportsRig rig;
    fw::BaseOptions options = app::KavriApi::defaultOptions(rig.h.apiBase);
    // Much shorter than the reply's delay of 400 ms, so the report arrives only if its request
    // carries a longer limit than the client's.
    options.receiveTimeout = 100ms;
    rig.h.extraOverrides.push_back(app::apiOptionsProvider.overrideWithValue(options));
    rig.h.server.on("GET", "/api/v1/reports/rendement",
                    LoopbackReply::json(200, R"({"missingPlant":true})").after(400ms));
    EXPECT_TRUE(fw::runSync(app::awaitSettled(rig.container(), app::rendementReportProvider(params))).missingPlant);
  }
  ReportsRig rig;
  // Here the report's own limit is cut to 100 ms against a reply after 1500 ms, which shows that
  // the longer wait still has an end.
  rig.h.extraOverrides.push_back(app::reportReceiveTimeoutProvider.overrideWithValue(milliseconds(100)));
  rig.h.server.on("GET", "/api/v1/reports/rendement", LoopbackReply::json(200, "{}").after(1500ms));
  auto& container = rig.container();
  try {
    fw::runSync(app::awaitSettled(container, app::rendementReportProvider(params)));
    // Records a failure without throwing, so it does not land in the catch below.
    ADD_FAILURE() << "the report did not time out";
  } catch (const std::exception& error) {
    // A timeout counts as a lost connection, unlike the 500 above, and so the online flag goes to
    // false.
    EXPECT_TRUE(app::isConnectivityError(error)) << error.what();
  }
  EXPECT_FALSE(container.read(app::onlineProvider));
}

}  // namespace rendementDataTest
