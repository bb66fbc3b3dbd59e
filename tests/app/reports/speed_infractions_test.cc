/*
 * Checks the speed infractions report at three levels: reading the JSON, filtering and summing up
 * the items, and the whole screen in a window over a loopback server. One sample answer serves
 * most of the tests, so its odd entries are relied on in several places and changing one moves
 * expectations elsewhere. Driver, truck, minimum and sort work on the items already loaded, while
 * a change of period sends a new request. The screen tests count the recorded requests to hold
 * that line.
 */
#include <gtest/gtest.h>

#include <ui/chip.h>
#include <ui/list_row.h>
#include <nlohmann/json.hpp>

#include "components/url_opener_provider.h"
#include "data/reports/speed_infractions.h"
#include "features/reports/speed_infractions_screen.h"
#include "reports_rig.h"

namespace speedInfractionsTest {

using reportstest::LoopbackReply;
using reportstest::ReportsRig;
using reportstest::RigOptions;
using Json = nlohmann::json;
using app::InfractionFilter;
using app::SpeedInfraction;

constexpr const char* kReport = "/api/v1/reports/infractions";
constexpr const char* kExport = "report-export-/reports/infractions/export";

// Items are out of speed order, one excess is exactly 20 and another 19, and some figures come as
// texts. The third has a blank phone and no driver name, the fourth neither driver nor vehicle
// name, and the last entry is no object at all. The tests refer to items by this position, counted
// from 0.
constexpr const char* kAnswer = R"({
  "limitKmh": 80,
  "items": [
    {"at": "2026-04-30T07:00:00Z", "driverId": "d1", "driverName": "Ali", "driverPhone": " +213550 ",
     "vehicleId": "v1", "vehicleName": "T1", "maxSpeedKmh": 99, "overKmh": 19, "durationSec": 30},
    {"at": "2026-04-30T08:00:00Z", "driverId": "d1", "driverName": "Ali", "vehicleId": "v2", "vehicleName": "T2",
     "maxSpeedKmh": 100.4, "overKmh": 20, "durationSec": 12},
    {"at": "2026-04-29T09:00:00Z", "driverId": "d2", "driverPhone": "  ", "vehicleId": "v1", "vehicleName": "T1",
     "maxSpeedKmh": 96.6, "overKmh": 17, "durationSec": "7", "latitude": "36.7", "longitude": 3.1},
    {"at": "2026-04-29T10:00:00Z", "vehicleId": "v3", "maxSpeedKmh": 110, "overKmh": 30},
    "not an item"
  ],
  "drivers": [{"id": "d1", "name": "Ali", "count": 2}, {"id": "d2", "name": "Badr", "count": 1}, {"count": 2.5}],
  "vehicles": [{"id": "v1", "name": "T1", "count": 2}],
  "failedVehicles": ["T9", 7]
})";

TEST(SpeedInfractionsReading, TheAnswersFields) {
  const auto report = app::SpeedInfractionsReport::fromJson(Json::parse(kAnswer));
  // Five entries give four items: the bare text is skipped without failing the rest.
  ASSERT_EQ(report.items.size(), 4u);
  EXPECT_EQ(report.items[2].durationSec, 7);
  EXPECT_EQ(report.items[2].latitude, 36.7);
  EXPECT_EQ(report.items[2].driverName, std::nullopt);
  EXPECT_EQ(report.items[3].driverId, std::nullopt);
  // A facet without id and name gets the text "null" for both, and its count of 2.5 rounds up to
  // 3.
  EXPECT_EQ(report.drivers.back(), (app::InfractionFacet{"null", "null", 3}));
  // A number among the failed vehicles is kept as text, not dropped.
  EXPECT_EQ(report.failedVehicles, (std::vector<std::string>{"T9", "7"}));
  // An answer that is not an object reads as an empty report instead of throwing.
  EXPECT_EQ(app::SpeedInfractionsReport::fromJson(Json::parse("[]")), app::SpeedInfractionsReport{});
}

TEST(InfractionFilter, NarrowingSortingAndTheSummary) {
  const auto report = app::SpeedInfractionsReport::fromJson(Json::parse(kAnswer));
  struct Case {
    const char* name;
    // In order: driver, vehicle, the least excess in km/h, and whether the fastest come first.
    InfractionFilter filter;
    std::vector<std::string> shown;  // the items' times, in order
    std::string summary;
    // Whether the filter counts as narrowing. The sort alone does not, as it hides no item.
    bool clears;
  };
  const Case cases[] = {
      {"nothing set",
       {},
       {"2026-04-30T07:00:00Z", "2026-04-30T08:00:00Z", "2026-04-29T09:00:00Z", "2026-04-29T10:00:00Z"},
       "Infractions: 4 · max 110 km/h · Limit 80 km/h",
       false},
      {"fastest only",
       {std::nullopt, std::nullopt, 0, true},
       {"2026-04-29T10:00:00Z", "2026-04-30T08:00:00Z", "2026-04-30T07:00:00Z", "2026-04-29T09:00:00Z"},
       "Infractions: 4 · max 110 km/h · Limit 80 km/h",
       false},
      {"a driver",
       {std::string("d1"), std::nullopt, 0, false},
       {"2026-04-30T07:00:00Z", "2026-04-30T08:00:00Z"},
       "Infractions: 2 · max 100 km/h · Limit 80 km/h",
       true},
      {"a truck",
       {std::nullopt, std::string("v1"), 0, false},
       {"2026-04-30T07:00:00Z", "2026-04-29T09:00:00Z"},
       "Infractions: 2 · max 99 km/h · Limit 80 km/h",
       true},
      {"20 or more keeps 20 and drops 19",
       {std::nullopt, std::nullopt, 20, false},
       {"2026-04-30T08:00:00Z", "2026-04-29T10:00:00Z"},
       "Infractions: 2 · max 110 km/h · Limit 80 km/h",
       true},
      {"a driver with no infraction",
       {std::string("d9"), std::nullopt, 0, true},
       {},
       "Infractions: 0 · Limit 80 km/h",
       true},
  };
  // Traced for driver d1: the items at 99 and 100.4 km/h remain in the answer's order, and the
  // summary gives 2 with a maximum of 100, rounded from 100.4. The maximum is taken from the items
  // shown, not from the whole report, and is left out when none remain.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SpeedInfraction> shown = c.filter.apply(report.items);
    std::vector<std::string> times;
    // The times are distinct in the sample, so they identify the items and show their order at
    // once.
    for (const SpeedInfraction& item : shown) times.push_back(item.at);
    EXPECT_EQ(times, c.shown);
    EXPECT_EQ(app::SpeedInfractionsScreen::summaryLine(shown, report.limitKmh, "en"), c.summary);
    EXPECT_EQ(c.filter.narrows(), c.clears);
  }
  // The name comes from the report's driver list; the item of d2 itself carries none.
  EXPECT_EQ(app::SpeedInfractionsScreen::facetName(report.drivers, std::string("d2"), "en"), "Badr");
  // An id that is not in the list reads like no choice at all.
  EXPECT_EQ(app::SpeedInfractionsScreen::facetName(report.drivers, std::string("d9"), "en"), "All");
  EXPECT_EQ(app::SpeedInfractionsScreen::facetName(report.drivers, std::nullopt, "en"), "All");
}

// Adds a URL opener that records each address and reports that nothing opened it. The override is
// pushed in the constructor, before open() asks for the container.
struct ScreenRig : ReportsRig {
  explicit ScreenRig(RigOptions options = {{"gps.export"}}) : ReportsRig(std::move(options)) {
    h.extraOverrides.push_back(app::urlOpenerProvider.overrideWithValue(app::UrlOpener([this](std::string url) {
      opened.push_back(url);
      return answer();
    })));
  }
  // Belongs to no object and captures nothing, so the task has no state that must outlive the
  // opener's call. The address is recorded before the task is even made.
  static fw::Task<bool> answer() { co_return false; }
  app::SpeedInfractionsScreen& open(std::optional<std::string> driver = std::nullopt,
                                    std::optional<std::string> vehicle = std::nullopt) {
    return show(
        *Gtk::make_managed<app::SpeedInfractionsScreen>(container(), *router, std::move(driver), std::move(vehicle)));
  }
  // Picks the row of that name in the sheet that is open.
  bool choose(const std::string& row) {
    if (!waitShown(row)) return false;
    findAs<fw::ui::ListRow>(row)->signalActivated().emit();
    return waitFor([&] { return host.openModals() == 0 && fw::detachedTasksRunning() == 0; });
  }
  std::vector<std::string> opened;
};

TEST(SpeedInfractionsScreen, FiltersAndSortAskNothingAPeriodDoes) {
  ScreenRig rig;
  rig.h.server.on("GET", kReport, LoopbackReply::json(200, kAnswer));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("spd-summary"));
  EXPECT_EQ(rig.textOf("spd-summary"), "Infractions: 4 · max 110 km/h · Limit 80 km/h");
  EXPECT_EQ(rig.textOf("spd-failed"), "GPS could not be read (incomplete): T9, 7");
  EXPECT_EQ(rig.find("spd-clear"), nullptr);
  ASSERT_EQ(rig.requestsTo(kReport), 1u);
  // Whole days instead of instants: seven of them, counting both 25 April and 1 May. Comparing the
  // complete query also catches a field too many.
  EXPECT_EQ(rig.h.server.requests().back().query,
            (testsupport::Fields{{"orgId", "o1"}, {"from", "2026-04-25"}, {"to", "2026-05-01"}}));

  ASSERT_TRUE(rig.press("spd-filter-driver"));
  ASSERT_TRUE(rig.choose("spd-pick-d1"));
  EXPECT_EQ(rig.textOf("spd-filter-driver-label"), "Driver: Ali");
  ASSERT_TRUE(rig.press("spd-filter-speed"));
  ASSERT_TRUE(rig.choose("spd-pick-speed-20"));
  EXPECT_EQ(rig.textOf("spd-filter-speed-label"), "+20 km/h or more");
  // Both filters apply together: of Ali's two items the one 19 over falls away and the one 20 over
  // stays.
  EXPECT_EQ(rig.textOf("spd-summary"), "Infractions: 1 · max 100 km/h · Limit 80 km/h");
  ASSERT_TRUE(rig.press("spd-sort"));
  EXPECT_EQ(rig.textOf("spd-sort-label"), "Fastest");
  EXPECT_TRUE(screen.filter().fastest);
  // Still the first request, after two filters and a sort.
  EXPECT_EQ(rig.requestsTo(kReport), 1u);
  // The export carries the driver, never the minimum nor the sort.
  rig.h.server.on("GET", "/api/v1/reports/infractions/export", LoopbackReply::text(200, "x\n"));
  ASSERT_TRUE(rig.press(kExport));
  ASSERT_TRUE(rig.waitFor([&] { return rig.clipboard == "x\n"; }));
  EXPECT_EQ(rig.h.server.requests().back().query,
            (testsupport::Fields{{"orgId", "o1"}, {"from", "2026-04-25"}, {"to", "2026-05-01"}, {"driverId", "d1"}}));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.snackText().empty(); }));
  EXPECT_TRUE(rig.snackText().ends_with("/exports/exces-vitesse-2026-04-25-2026-05-01.csv"));

  ASSERT_TRUE(rig.press("spd-clear"));
  // Clearing resets driver, truck and minimum but leaves the sort, which is why the last value
  // stays true.
  EXPECT_EQ(screen.filter(), (InfractionFilter{std::nullopt, std::nullopt, 0, true}));
  EXPECT_EQ(rig.textOf("spd-filter-driver-label"), "Driver: All");
  // The button goes although the sort is still on, in step with what counts as narrowing.
  EXPECT_EQ(rig.find("spd-clear"), nullptr);
  // "All" in the picker clears; dismissing the sheet changes nothing.
  ASSERT_TRUE(rig.press("spd-filter-truck"));
  ASSERT_TRUE(rig.choose("spd-pick-v1"));
  EXPECT_EQ(screen.filter().vehicleId, "v1");
  ASSERT_TRUE(rig.press("spd-filter-truck"));
  ASSERT_TRUE(rig.waitShown("ops-sheet-close"));
  ASSERT_TRUE(rig.press("ops-sheet-close"));
  // The same wait as in choose(): a task still running after the dismissal could otherwise change
  // the filter behind the next check.
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0 && fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(screen.filter().vehicleId, "v1");
  ASSERT_TRUE(rig.press("spd-filter-truck"));
  ASSERT_TRUE(rig.choose("spd-pick-all"));
  EXPECT_EQ(screen.filter().vehicleId, std::nullopt);
  EXPECT_EQ(rig.requestsTo(kReport), 1u);
  ASSERT_TRUE(rig.press(kExport));
  // Counts requests, because the clipboard already holds "x\n" from the first export and could not
  // tell the second one apart.
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo("/api/v1/reports/infractions/export") == 2; }));
  EXPECT_EQ(rig.h.server.requests().back().query,
            (testsupport::Fields{{"orgId", "o1"}, {"from", "2026-04-25"}, {"to", "2026-05-01"}}));

  // Yesterday is 30 April by the rig's clock. The new period loads again and the sort survives it.
  rig.findAs<fw::ui::Chip>("spd-period-yesterday")->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.requestsTo(kReport) == 2; }));
  EXPECT_EQ(rig.h.server.requests().back().queryValue("from"), "2026-04-30");
  EXPECT_EQ(screen.filter().fastest, true);
}

TEST(SpeedInfractionsScreen, TheCardsCallAndMap) {
  ScreenRig rig;
  rig.h.server.on("GET", kReport, LoopbackReply::json(200, kAnswer));
  rig.open();
  ASSERT_TRUE(rig.waitShown("spd-item-0"));
  EXPECT_EQ(rig.textOf("spd-item-0-speed"), "99 km/h");
  EXPECT_EQ(rig.textOf("spd-item-0-over"), "+19");
  EXPECT_EQ(rig.textOf("spd-item-0-during"), "for 30 s");
  // 07:00Z shown in the organisation's zone.
  EXPECT_EQ(rig.textOf("spd-item-0-when"), "2026-04-30 08:00");
  EXPECT_EQ(rig.textOf("spd-item-0-who"), "Ali · T1");
  // A missing driver has a text of its own; a missing vehicle name leaves the separator with
  // nothing after it.
  EXPECT_EQ(rig.textOf("spd-item-3-who"), "Driver unknown · ");
  EXPECT_TRUE(rig.shows("spd-item-0-call"));
  // This item has no coordinates, so the map button does not depend on them.
  EXPECT_TRUE(rig.shows("spd-item-0-map"));
  // A blank phone and none give only the map.
  EXPECT_EQ(rig.find("spd-item-2-call"), nullptr);
  EXPECT_EQ(rig.find("spd-item-3-call"), nullptr);
  EXPECT_TRUE(rig.shows("spd-item-2-map"));
  // No application takes the call.
  ASSERT_TRUE(rig.press("spd-item-0-call"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.snackText().empty(); }));
  ASSERT_EQ(rig.opened.size(), 1u);
  EXPECT_TRUE(rig.opened[0].starts_with("tel:")) << rig.opened[0];
  EXPECT_EQ(rig.snackText(), "This phone cannot place calls.");
  ASSERT_TRUE(rig.press("spd-item-2-map"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.opened.size() == 2; }));
  // The latitude came as the text "36.7" and the longitude as a number; both are written with six
  // decimals, joined by an encoded comma.
  EXPECT_NE(rig.opened[1].find("36.700000%2C3.100000"), std::string::npos) << rig.opened[1];
}

TEST(SpeedInfractionsScreen, TheDurationKeepsItsSecondsBeforeTheirUnit) {
  const struct {
    const char* language;
    // In Arabic an isolate encloses the number with its unit, so that the pair keeps its order
    // within the right-to-left sentence. French needs none.
    std::string during;
  } cases[] = {{"fr", "pendant 30 s"}, {"ar", "\u0644\u0645\u062F\u0629 \u206830 \u062B\u2069"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    RigOptions options{{"gps.export"}};
    options.language = c.language;
    ScreenRig rig(options);
    rig.h.server.on("GET", kReport, LoopbackReply::json(200, kAnswer));
    rig.open();
    ASSERT_TRUE(rig.waitShown("spd-item-0"));
    EXPECT_EQ(rig.textOf("spd-item-0-during"), c.during);
  }
}

TEST(SpeedInfractionsScreen, AFailedLoadKeepsThePeriodsAndAccessAsTheRoutesDo) {
  {
    ScreenRig rig;
    // The second answer has no items, which reads as an empty report and not as a failure.
    rig.h.server.on("GET", kReport,
                    testsupport::LoopbackServer::sequence({LoopbackReply::json(500, R"({"message":"down"})"),
                                                           LoopbackReply::json(200, R"({"limitKmh":80})")}));
    rig.open();
    ASSERT_TRUE(rig.waitShown("role-aware-error"));
    EXPECT_TRUE(rig.shows("spd-period-week"));
    // The period chips remain beside the error, and picking another period is the way out of it
    // here.
    rig.findAs<fw::ui::Chip>("spd-period-month")->clicked();
    ASSERT_TRUE(rig.waitShown("spd-summary"));
    EXPECT_EQ(rig.textOf("spd-summary"), "Infractions: 0 · Limit 80 km/h");
    EXPECT_EQ(rig.textOf("live-empty-message"), "No speed infraction for these filters.");
  }
  // The right that shows the export button on the trip reports screen is not enough here; the
  // rig's default for these tests is "gps.export".
  ScreenRig rig(RigOptions{{"reports.export"}});
  rig.open();
  ASSERT_TRUE(rig.waitShown("spd-denied"));
  EXPECT_FALSE(rig.shows(kExport));
  ui_test::pumpPending();
  EXPECT_TRUE(rig.h.server.requests().empty());
}

}  // namespace speedInfractionsTest
