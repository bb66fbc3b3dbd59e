// The statistics screen under Xvfb against a loopback server, on a clock fixed on 15 March
// 2025: what each period, pick and row tap sends and shows, the date-range picker's custom
// range, the customer and mix sheets, the failure with its retry, and the map's filter.
#include <gtest/gtest.h>
#include <ui/date_picker.h>
#include <ui/date_range_picker.h>
#include <ui/list_row.h>

#include "app/production/stats_rig.h"
#include "data/production/production_format.h"
#include "features/production/load_failed.h"
#include "features/production/stats_map.h"
#include "features/production/stats_ranking.h"

using stats_test::LoopbackReply;
using stats_test::openedRangePicker;
using stats_test::statsMix;
using stats_test::StatsRig;
using stats_test::tapChip;

namespace {

// What the screen sends when nothing is picked: the month up to the fixed day. The other
// expectations append their picks to it.
const std::string kBase = "orgId=org-1&from=2025-03-01&to=2025-03-15";

// A chip that cannot be found counts as not selected.
bool chipSelected(StatsRig& rig, const std::string& name) {
  auto* chip = rig.page.findAs<Gtk::ToggleButton>(name);
  return chip && chip->get_active();
}

// Written as first day, two dots, last day, so a failure prints both ends at once.
std::string spanOf(const fw::ui::DaySpan& span) {
  return fw::ui::DatePicker::isoDay(span.start).raw() + ".." + fw::ui::DatePicker::isoDay(span.end).raw();
}

}  // namespace

// Every period is tapped in turn on one screen, so each step starts from the chip chosen before
// it, and the query and the state of all seven chips are checked after each tap.
TEST(StatsScreen, EachPeriodChipSendsItsRangeAndTheFirstRequestOnlyTheOrganisationAndDays) {
  StatsRig rig;
  rig.answer(LoopbackReply::json(200, stats_test::cannedAnswer()));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitForQuery(kBase));
  EXPECT_TRUE(chipSelected(rig, "stat-period-month"));
  EXPECT_TRUE(rig.page.waitShown("stat-production"));  // the answer's first tab
  screen.tabs().setSelected(app::StatsScreen::customers);
  EXPECT_TRUE(rig.page.waitShown("stat-row-c1"));
  // From 15 March 2025, last month is the whole of February, 28 days in 2025, and last year runs
  // to 31 December; the others end on the fixed day. Quarter and year both start on 1 January, so
  // their queries are equal: the wait after "year" is already met, and the chips are what tells
  // the two apart. "month" comes last, so it is tested as a change and not only as the opening
  // state.
  const std::pair<const char*, const char*> periods[] = {
      {"lastMonth", "from=2025-02-01&to=2025-02-28"}, {"quarter", "from=2025-01-01&to=2025-03-15"},
      {"year", "from=2025-01-01&to=2025-03-15"},      {"lastYear", "from=2024-01-01&to=2024-12-31"},
      {"all", "from=2017-01-01&to=2025-03-15"},       {"month", "from=2025-03-01&to=2025-03-15"},
  };
  for (const auto& [period, range] : periods) {
    SCOPED_TRACE(period);
    tapChip(rig, std::string("stat-period-") + period);
    EXPECT_TRUE(rig.waitForQuery(std::string("orgId=org-1&") + range));
    // Checks that exactly the tapped chip is active, as toggle buttons do not exclude one another
    // by themselves.
    for (const char* other : {"month", "lastMonth", "quarter", "year", "lastYear", "all", "custom"})
      EXPECT_EQ(chipSelected(rig, std::string("stat-period-") + other), std::string(other) == period) << other;
  }
  // The chosen chip tapped again stays chosen.
  tapChip(rig, "stat-period-month");
  EXPECT_TRUE(chipSelected(rig, "stat-period-month"));
}

TEST(StatsScreen, ACustomRangeIsKeptOnItsChipAndThePickerOpensOnTheCurrentPeriod) {
  StatsRig rig;
  rig.answer(LoopbackReply::json(200, stats_test::cannedAnswer()));
  rig.open();
  ASSERT_TRUE(rig.waitForQuery(kBase));
  // The label is the last child in the chip's box. The chip is looked up at every call, so no
  // pointer is kept across a change of the filters.
  auto chipText = [&] {
    auto* chip = rig.page.findAs<Gtk::ToggleButton>("stat-period-custom");
    return dynamic_cast<Gtk::Label*>(dynamic_cast<Gtk::Box*>(chip->get_child())->get_children().back())
        ->get_text()
        .raw();
  };
  EXPECT_EQ(chipText(), "Dates…");

  tapChip(rig, "stat-period-custom");
  auto* picker = openedRangePicker(rig);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(spanOf(picker->span()), "2025-03-01..2025-03-15");  // this month so far
  EXPECT_TRUE(chipSelected(rig, "stat-period-month"));          // nothing is chosen before the answer
  EXPECT_FALSE(chipSelected(rig, "stat-period-custom"));
  // The start goes first: it moves back from 1 March while the end is still 15 March. With the end
  // set first, 20 January would come before the start.
  picker->setStart(Glib::Date(5, Glib::Date::JANUARY, 2025));
  picker->setEnd(Glib::Date(20, Glib::Date::JANUARY, 2025));
  picker->confirmButton().clicked();
  ASSERT_TRUE(rig.waitForQuery("orgId=org-1&from=2025-01-05&to=2025-01-20"));
  EXPECT_TRUE(chipSelected(rig, "stat-period-custom"));
  // The isolation keeps the two days and the arrow in this order inside right-to-left text, and
  // its marks are part of the chip's text.
  EXPECT_EQ(chipText(), app::isolateLeftToRight("2025-01-05 \u2192 2025-01-20"));

  tapChip(rig, "stat-period-month");
  ASSERT_TRUE(rig.waitForQuery(kBase));
  EXPECT_EQ(chipText(), app::isolateLeftToRight("2025-01-05 \u2192 2025-01-20"));  // kept after another period is chosen

  // Counted before the picker opens, to show at the end that opening, changing and cancelling sent
  // nothing.
  const std::size_t sent = rig.statsRequests().size();
  tapChip(rig, "stat-period-custom");
  picker = openedRangePicker(rig);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(spanOf(picker->span()), "2025-03-01..2025-03-15");  // opened from "This month" on this month
  picker->setStart(Glib::Date(1, Glib::Date::JUNE, 2016));      // before the first day: held to 1 January 2017
  EXPECT_EQ(spanOf(picker->span()), "2017-01-01..2025-03-15");
  picker->cancelButton().clicked();
  // The sheet must be gone and the queued events run before the checks; otherwise a change
  // arriving late would go unnoticed.
  ASSERT_TRUE(rig.page.waitFor([&] { return !rig.page.shows("stat-range"); }));
  ui_test::pumpPending();
  EXPECT_TRUE(chipSelected(rig, "stat-period-month"));  // a cancel changes nothing
  EXPECT_FALSE(chipSelected(rig, "stat-period-custom"));
  EXPECT_EQ(chipText(), app::isolateLeftToRight("2025-01-05 \u2192 2025-01-20"));
  EXPECT_EQ(rig.statsRequests().size(), sent);
}

TEST(StatsScreen, ACustomerPickedInTheSearchNarrowsUntilItsChipIsDeleted) {
  StatsRig rig;
  rig.answer(LoopbackReply::json(200, stats_test::cannedAnswer()));
  // The customer search asks this route. It is registered before open() so that the catch-all tile
  // route does not stand in front of it.
  rig.rig.server.on("GET", "/api/v1/customers",
                    LoopbackReply::json(200, R"({"customers": [{"id": "c9", "name": "Batimetal Constantine"}]})"));
  rig.open();
  ASSERT_TRUE(rig.waitForQuery(kBase));
  EXPECT_EQ(rig.filterChips(), (std::vector<std::string>{"stat-filter-customer", "stat-filter-mix"}));
  ASSERT_TRUE(rig.page.press("stat-filter-customer"));
  ASSERT_TRUE(rig.page.waitShown("customer-row-c9"));
  rig.page.findAs<fw::ui::ListRow>("customer-row-c9")->signalActivated().emit();
  ASSERT_TRUE(rig.waitForQuery(kBase + "&customerId=c9"));
  // The picked customer's action chip gives way to a removable one, which comes after the action
  // chips that are left.
  EXPECT_EQ(rig.filterChips(), (std::vector<std::string>{"stat-filter-mix", "stat-chip-statCustomer"}));
  EXPECT_EQ(rig.text("stat-chip-statCustomer-text"), "Customer: Batimetal Constantine");

  ASSERT_TRUE(rig.page.press("stat-chip-statCustomer-delete"));
  // The last query still had the customerId, so this wait cannot end before a new request arrives.
  ASSERT_TRUE(rig.waitForQuery(kBase));  // the next request has no customerId
  EXPECT_EQ(rig.filterChips(), (std::vector<std::string>{"stat-filter-customer", "stat-filter-mix"}));
}

TEST(StatsScreen, TheMixSheetListsCodesOverNamesAndItsChipShowsWhatTheRowShows) {
  StatsRig rig;
  rig.answer(LoopbackReply::json(200, stats_test::cannedAnswer()));
  // The first mix has a code, which becomes the title with the name below it; the second has none,
  // so its name is the title and there is no subtitle.
  rig.mixes = {statsMix("m1", "Béton dosé 350", "B25"), statsMix("m2", "Lean concrete")};
  rig.open();
  ASSERT_TRUE(rig.waitForQuery(kBase));
  struct Case {
    const char* row;
    const char* title;
    const char* subtitle;
    const char* chip;
    const char* query;
  };
  for (const Case& c : {Case{"stat-mix-m1", "B25", "Béton dosé 350", "Concrete: B25", "&mixId=m1"},
                        Case{"stat-mix-m2", "Lean concrete", "", "Concrete: Lean concrete", "&mixId=m2"}}) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(rig.page.press("stat-filter-mix"));
    ASSERT_TRUE(rig.page.waitShown(c.row));
    EXPECT_EQ(rig.text(std::string(c.row) + "-title"), c.title);
    auto* subtitle = rig.page.findAs<Gtk::Label>(std::string(c.row) + "-subtitle");
    // A label that is absent and one that is hidden both read as empty, so either way of showing
    // no subtitle is accepted.
    EXPECT_EQ(subtitle && subtitle->get_visible() ? subtitle->get_text().raw() : "", c.subtitle);
    rig.page.findAs<fw::ui::ListRow>(c.row)->signalActivated().emit();
    ASSERT_TRUE(rig.waitForQuery(kBase + c.query));
    EXPECT_EQ(rig.text("stat-chip-statMix-text"), c.chip);
    // While a mix is picked its action chip is gone. The delete below brings it back, and the next
    // case needs it to open the sheet.
    EXPECT_FALSE(rig.page.find("stat-filter-mix"));
    ASSERT_TRUE(rig.page.press("stat-chip-statMix-delete"));
    ASSERT_TRUE(rig.waitForQuery(kBase));
  }
}

// The picks are made as truck, driver, site, customer, mix, on purpose unlike the order in the
// query: customerId, mixId, siteId, vehicleId, driverId. Each wait shows the new parameter put in
// its place and the earlier picks kept.
TEST(StatsScreen, RowTapsAndTheMapSetTheirPicksAndEveryPickShowsItsChip) {
  StatsRig rig;
  rig.answer(LoopbackReply::json(200, stats_test::cannedAnswer()));
  rig.rig.server.on("GET", "/api/v1/customers",
                    LoopbackReply::json(200, R"({"customers": [{"id": "c9", "name": "Batimetal"}]})"));
  rig.mixes = {statsMix("m2", "Lean concrete")};
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitForQuery(kBase));

  screen.tabs().setSelected(app::StatsScreen::trucks);
  ASSERT_TRUE(rig.page.press("stat-row-t1"));
  ASSERT_TRUE(rig.waitForQuery(kBase + "&vehicleId=t1"));
  EXPECT_EQ(rig.text("stat-chip-statTruck-text"), "Truck: TR-12");
  EXPECT_EQ(screen.tabs().selected(), app::StatsScreen::trucks);  // the tab stays when the filter changes

  screen.tabs().setSelected(app::StatsScreen::drivers);
  ASSERT_TRUE(rig.page.press("stat-row-d1"));
  ASSERT_TRUE(rig.waitForQuery(kBase + "&vehicleId=t1&driverId=d1"));

  screen.tabs().setSelected(app::StatsScreen::map);
  // Being mapped is enough here, since the pin is selected by a call and not by a tap that needs
  // the camera.
  ASSERT_TRUE(rig.page.waitFor([&] { return screen.statsMap() && screen.statsMap()->get_mapped(); }));
  app::StatsMap& map = *screen.statsMap();
  // The canned sites all have coordinates and the pins keep their order, so index 1 is "s2".
  map.select(map.pins()[1]);
  ASSERT_TRUE(rig.page.press("stat-map-filter"));
  ASSERT_TRUE(rig.waitForQuery(kBase + "&siteId=s2&vehicleId=t1&driverId=d1"));
  EXPECT_EQ(rig.text("stat-chip-statSite-text"), "Site: Site 2");

  ASSERT_TRUE(rig.page.press("stat-filter-customer"));
  ASSERT_TRUE(rig.page.waitShown("customer-row-c9"));
  rig.page.findAs<fw::ui::ListRow>("customer-row-c9")->signalActivated().emit();
  ASSERT_TRUE(rig.waitForQuery(kBase + "&customerId=c9&siteId=s2&vehicleId=t1&driverId=d1"));
  ASSERT_TRUE(rig.page.press("stat-filter-mix"));
  ASSERT_TRUE(rig.page.waitShown("stat-mix-m2"));
  rig.page.findAs<fw::ui::ListRow>("stat-mix-m2")->signalActivated().emit();
  ASSERT_TRUE(rig.waitForQuery(kBase + "&customerId=c9&mixId=m2&siteId=s2&vehicleId=t1&driverId=d1"));
  // With all five picks made no action chip is left, and the removable chips follow the order of
  // the query.
  EXPECT_EQ(rig.filterChips(),
            (std::vector<std::string>{"stat-chip-statCustomer", "stat-chip-statMix", "stat-chip-statSite",
                                      "stat-chip-statTruck", "stat-chip-statDriver"}));
}

TEST(StatsScreen, AFailedRequestShowsTheRetryWhichSendsTheSameRequestAgain) {
  StatsRig rig;
  // The route keeps answering 500, so the retry fails as well and the error remains whichever
  // moment it is looked at.
  rig.answer(LoopbackReply::json(500, R"({"message": "boom"})"));
  rig.open();
  ASSERT_TRUE(rig.page.waitShown("load-failed"));
  EXPECT_EQ(rig.page.findAs<app::LoadFailed>("load-failed")->message().raw(),
            "Could not load. Check your connection.");
  const auto first = rig.statsRequests();
  // One request so far: the screen waits for the user and does not repeat a failed request by
  // itself. The assertion also guards the index below.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].rawQuery, kBase);
  ASSERT_TRUE(rig.page.press("load-failed-retry"));
  // The retry sends the same query, so waitForQuery would return at once on the first request; the
  // number of requests shows the second one.
  ASSERT_TRUE(rig.page.waitFor([&] { return rig.statsRequests().size() == 2; }));
  EXPECT_EQ(rig.statsRequests()[1].rawQuery, kBase);
  EXPECT_TRUE(rig.page.shows("load-failed"));  // the error stays until the new outcome
  // The filters stay usable: another period tries again.
  tapChip(rig, "stat-period-lastMonth");
  // Only the request is checked, as the server still answers with the failure.
  EXPECT_TRUE(rig.waitForQuery("orgId=org-1&from=2025-02-01&to=2025-02-28"));
}
