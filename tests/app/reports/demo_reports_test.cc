// The report exports against the demonstration backend: each CSV holds the rows its screen
// shows, with its times on the organisation's clock.
#include <async/run_sync.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/api_provider.h"
#include "data/reports/report_export.h"
#include "demo_reports.h"

namespace demoReportsTest {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DemoReportExports, EachHoldsItsRowsTimedOnTheOrganisationsClock) {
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
  demo::addReports(h.server, "/api/v1");
  const app::ReportExport service(h.container().read(app::apiProvider), g_get_tmp_dir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<std::string> lines = linesOf(fw::runSync(service.fetch(c.path, c.query, "en")));
    ASSERT_GT(lines.size(), c.rows) << "a header and at least the rows";
    if (!c.firstRowStart.empty()) EXPECT_TRUE(lines[1].starts_with(c.firstRowStart)) << lines[1];
    const std::regex instant("\\dT\\d\\d:");
    for (const std::string& line : lines) EXPECT_FALSE(std::regex_search(line, instant)) << "no UTC instant: " << line;
  }
}

TEST(DemoReportExports, ColumnNamesInTheLanguageTheClientAsksFor) {
  const fw::QueryParameters days{{"orgId", "o1"}, {"from", "2026-04-24"}, {"to", "2026-05-01"}};
  const struct {
    std::string path;
    std::string language;
    std::string header;
  } cases[] = {
      {"/reports/infractions/export", "en",
       "Time,Driver,Truck,Top speed (km/h),Over the limit (km/h),Duration (s),Latitude,Longitude"},
      {"/reports/infractions/export", "fr",
       "Heure,Chauffeur,Camion,Vitesse max (km/h),Dépassement (km/h),Durée (s),Latitude,Longitude"},
      {"/reports/rendement/export", "fr", "Chauffeur,Jours,Rotations,Béton,Autres,m³,km,Travail par jour,Rendement"},
      {"/reports/rendement/export", "ar", "السائق,الأيام,الدورات,الخرسانة,أخرى,م³,كم,العمل في اليوم,المردود"},
  };
  apptest::AuthHarness h;
  h.storeTokens();
  demo::addReports(h.server, "/api/v1");
  const app::ReportExport service(h.container().read(app::apiProvider), g_get_tmp_dir());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.language);
    const std::vector<std::string> lines = linesOf(fw::runSync(service.fetch(c.path, days, c.language)));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.header);
  }
  const fw::QueryParameters trips{
      {"orgId", "o1"}, {"type", "trips"}, {"from", "2026-04-24T10:00:00.000Z"}, {"to", "2026-05-01T10:00:00.000Z"}};
  const std::vector<std::string> french = linesOf(fw::runSync(service.fetch("/reports/export", trips, "fr")));
  ASSERT_FALSE(french.empty());
  EXPECT_EQ(french[0], "Véhicule,Immatriculation,Trajets,Distance (km),Durée (min),Premier trajet,Dernier trajet");
}

}  // namespace demoReportsTest
