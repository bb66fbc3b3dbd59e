// The reports against the demonstration backend: each CSV holds the rows its screen shows,
// with its times on the organisation's clock; the productivity report's speeding figures
// are the speed infractions report's over the same days.
#include <async/run_sync.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/api_provider.h"
#include "data/reports/rendement_models.h"
#include "data/reports/report_export.h"
#include "data/reports/speed_infractions.h"
#include "demo_reports.h"

namespace demoReportsTest {

// A line break at the end of the text adds no empty last line, so the size is the number of lines,
// header included. An empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DemoReportExports, EachHoldsItsRowsTimedOnTheOrganisationsClock) {
  // `rows` is a lower bound, not an exact count.
  struct Case {
    std::string path;
    fw::QueryParameters query;
    std::size_t rows;
    std::string firstRowStart;  // empty: the row's start is not checked
  };
  const std::vector<Case> cases{
      {"/reports/export",
       {{"orgId", "o1"}, {"type", "trips"}, {"from", "2026-04-24T10:00:00.000Z"}, {"to", "2026-05-01T10:00:00.000Z"}},
       2,
       ""},
      {"/reports/rendement/export", {{"orgId", "o1"}, {"from", "2026-04-24"}, {"to", "2026-05-01"}}, 8, ""},
      {"/reports/infractions/export",
       {{"orgId", "o1"}, {"from", "2026-05-01"}, {"to", "2026-05-01"}},
       1,
       "2026-05-01 09:00:00,Driver 1,Malaxeur 1,"},
  };
  apptest::AuthHarness h;
  h.storeTokens();
  // The report routes go onto the harness's own server, the one its api provider talks to.
  demo::addReports(h.server, "/api/v1");
  const app::ReportExport service(h.container().read(app::apiProvider), g_get_tmp_dir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<std::string> lines = linesOf(fw::runSync(service.fetch(c.path, c.query)));
    // The header is counted in, so 8 rows need at least 9 lines. It is an ASSERT because lines[1]
    // is read next.
    ASSERT_GT(lines.size(), c.rows) << "a header and at least the rows";
    if (!c.firstRowStart.empty()) EXPECT_TRUE(lines[1].starts_with(c.firstRowStart)) << lines[1];
    // This matches the "1T10:" inside "2026-05-01T10:00:00Z" but not "2026-05-01 09:00:00", so a
    // raw instant left in any column is found.
    const std::regex instant("\\dT\\d\\d:");
    for (const std::string& line : lines) EXPECT_FALSE(std::regex_search(line, instant)) << "no UTC instant: " << line;
  }
}

// The productivity screen's speeding tile opens the infractions of the same days: the tile's
// figure, each driver's and that driver's detail count the infractions that the report lists.
TEST(DemoReports, TheDriversSpeedingIsTheInfractionsOfTheSameDays) {
  // This test reads the JSON answers through a plain client, without the harness and its stored
  // tokens.
  testsupport::LoopbackServer server;
  demo::addReports(server, "/api/v1");
  fw::HttpClient client(fw::BaseOptions{.baseUrl = server.url("/api/v1")});
  const auto answer = [&](const std::string& path, const fw::QueryParameters& query) {
    return fw::runSync(client.fetch(fw::HttpRequest::get(path, query))).json();
  };
  // The spans are 1, 7 and 30 days long, counting both ends.
  for (const auto& [from, to] : {std::pair{"2026-05-01", "2026-05-01"}, std::pair{"2026-04-25", "2026-05-01"},
                                 std::pair{"2026-04-02", "2026-05-01"}}) {
    SCOPED_TRACE(std::string(from) + " " + to);
    const fw::QueryParameters span{{"orgId", "o1"}, {"from", from}, {"to", to}};
    const auto report = app::RendementReport::fromJson(answer("/reports/rendement", span));
    const auto infractions = app::SpeedInfractionsReport::fromJson(answer("/reports/infractions", span));
    int speeding = 0;
    // The driver's count is held against two other sources: the infractions filtered by that
    // driver and the entries of the driver's detail.
    for (const app::DriverRendement& driver : report.drivers) {
      SCOPED_TRACE(driver.driverId);
      speeding += driver.overspeedCount;
      app::InfractionFilter byDriver;
      byDriver.driverId = driver.driverId;
      EXPECT_EQ(static_cast<std::size_t>(driver.overspeedCount), byDriver.apply(infractions.items).size());
      // A copy, so that one driver's id does not stay in the query of the next.
      fw::QueryParameters detailSpan = span;
      detailSpan.emplace_back("driverId", driver.driverId);
      const auto detail = app::RendementDetail::fromJson(answer("/reports/rendement/driver", detailSpan));
      EXPECT_EQ(detail.overspeed.size(), static_cast<std::size_t>(driver.overspeedCount));
    }
    // With no speeding at all the comparisons would hold for empty answers too.
    EXPECT_GT(speeding, 0);
    // The sum catches what the checks by driver cannot: an infraction whose driver is missing from
    // the productivity report.
    EXPECT_EQ(static_cast<std::size_t>(speeding), infractions.items.size());
  }
}

}  // namespace demoReportsTest
