// The statistics screen as a new user meets it, against a loopback server with generated
// street tiles, in English, French and Arabic: the periods and a custom range, a customer
// and a mix picked, a truck row tapped, the map opened, a site selected and filtered on.
// With PRODUCTION_DEMO_SHOTS set to a directory, each step is saved there as a PNG.
#include <gtest/gtest.h>
#include <ui/date_range_picker.h>
#include <ui/list_row.h>

#include "app/production/demo_shots.h"
#include "app/production/stats_rig.h"
#include "features/production/stats_map.h"

using stats_test::LoopbackReply;
using stats_test::openedRangePicker;
using stats_test::statsMix;
using stats_test::StatsRig;
using stats_test::tapChip;

namespace {

// The shot waits for the tab change to end its cross-fade.
void settleTabs(app::StatsScreen& screen) {
  // The result is left unchecked, since the wait serves the picture and not an expectation.
  ui_test::pumpUntil([&] { return !screen.tabs().pages().get_transition_running(); });
}

}  // namespace

// The picks build up along the way, so each awaited query repeats the earlier ones and adds its
// own. The comparison covers the whole query string, including the order of its parameters.
TEST(StatsScreenDemo, ANewUserGoesThroughPeriodsPicksAndTheMap) {
  struct Case {
    const char* language;
    Gtk::TextDirection direction;
    const char* truckChip;
    const char* siteChip;
    const char* banner;
  };
  const Case cases[] = {
      {"en", Gtk::TEXT_DIR_LTR, "Truck: TR-12", "Site: Site 1", "3 sites have no place on the map yet (5 shown)."},
      {"fr", Gtk::TEXT_DIR_LTR, "Camion: TR-12", "Chantier: Site 1",
       "3 chantiers n\u2019ont pas encore de place sur la carte (5 affich\u00e9s)."},
      {"ar", Gtk::TEXT_DIR_RTL, "\u0627\u0644\u0634\u0627\u062D\u0646\u0629: TR-12",
       "\u0627\u0644\u0648\u0631\u0634\u0629: Site 1",
       "3 \u0648\u0631\u0634\u0627\u062A \u0644\u064A\u0633 \u0644\u0647\u0627 \u0645\u0643\u0627\u0646 "
       "\u0639\u0644\u0649 "
       "\u0627\u0644\u062E\u0631\u064A\u0637\u0629 \u0628\u0639\u062F (5 \u0645\u0639\u0631\u0648\u0636\u0629)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Gtk::Widget::set_default_direction(c.direction);
    {
      // "sites.read" is what makes the banner's button visible on the map further down.
      StatsRig rig(c.language, {"sites.read"});
      // The routes are registered before open(), which adds the catch-all tile route after them.
      // The same answer serves every filter, so truck t1 and the five map sites are still there
      // after each pick.
      rig.answer(LoopbackReply::json(200, stats_test::cannedAnswer()));
      rig.rig.server.on("GET", "/api/v1/customers",
                        LoopbackReply::json(200, R"({"customers": [{"id": "c1", "name": "ACME Constantine"}]})"));
      // Filled before the sheet is opened, because the overridden provider copies the list when it
      // runs.
      rig.mixes = {statsMix("m1", "B\u00e9ton dos\u00e9 350", "B25"), statsMix("m2", "Lean concrete", std::nullopt)};
      auto& screen = rig.open(900, 1000);
      // The month so far: from the 1st to the rig's fixed day, 15 March 2025.
      const std::string base = "orgId=org-1&from=2025-03-01&to=2025-03-15";
      ASSERT_TRUE(rig.waitForQuery(base));
      // The query only proves that the server was asked; this waits for the answer to be on screen
      // before the shot.
      ASSERT_TRUE(rig.page.waitShown("stat-production"));
      production_demo::saveShot(rig.page.window, std::string("stats-screen-") + c.language + ".png");

      tapChip(rig, "stat-period-lastYear");
      ASSERT_TRUE(rig.waitForQuery("orgId=org-1&from=2024-01-01&to=2024-12-31"));
      // This tap opens the picker. The new range is requested after the confirm button, not while
      // the days are being set.
      tapChip(rig, "stat-period-custom");
      fw::ui::DateRangePicker* picker = openedRangePicker(rig);
      ASSERT_NE(picker, nullptr);
      picker->setStart(Glib::Date(5, Glib::Date::JANUARY, 2025));
      picker->setEnd(Glib::Date(20, Glib::Date::JANUARY, 2025));
      production_demo::saveShot(rig.page.window, std::string("stats-range-") + c.language + ".png");
      picker->confirmButton().clicked();
      const std::string custom = "orgId=org-1&from=2025-01-05&to=2025-01-20";
      ASSERT_TRUE(rig.waitForQuery(custom));

      ASSERT_TRUE(rig.page.press("stat-filter-customer"));
      ASSERT_TRUE(rig.page.waitShown("customer-row-c1"));
      // The row's activation signal is emitted directly, which stands for the user's tap on it.
      rig.page.findAs<fw::ui::ListRow>("customer-row-c1")->signalActivated().emit();
      ASSERT_TRUE(rig.waitForQuery(custom + "&customerId=c1"));
      ASSERT_TRUE(rig.page.press("stat-filter-mix"));
      ASSERT_TRUE(rig.page.waitShown("stat-mix-m1"));
      production_demo::saveShot(rig.page.window, std::string("stats-mixes-") + c.language + ".png");
      rig.page.findAs<fw::ui::ListRow>("stat-mix-m1")->signalActivated().emit();
      ASSERT_TRUE(rig.waitForQuery(custom + "&customerId=c1&mixId=m1"));

      screen.tabs().setSelected(app::StatsScreen::trucks);
      ASSERT_TRUE(rig.page.press("stat-row-t1"));
      ASSERT_TRUE(rig.waitForQuery(custom + "&customerId=c1&mixId=m1&vehicleId=t1"));
      EXPECT_EQ(rig.text("stat-chip-statTruck-text"), c.truckChip);
      // The new filter loads the figures again, so the row has to be shown anew before the shot.
      ASSERT_TRUE(rig.page.waitShown("stat-row-t1"));
      settleTabs(screen);
      production_demo::saveShot(rig.page.window, std::string("stats-trucks-") + c.language + ".png");

      screen.tabs().setSelected(app::StatsScreen::map);
      // statsMap() can be null until the map tab has its content, so the pointer is tested before
      // the map is asked whether it is ready.
      ASSERT_TRUE(rig.page.waitFor([&] { return screen.statsMap() && screen.statsMap()->map().ready(); }));
      app::StatsMap& map = *screen.statsMap();
      EXPECT_EQ(map.bannerText().raw(), c.banner);
      EXPECT_TRUE(map.pinThemButton().get_visible());
      // The coordinates of "s1" in the canned answer; the two must be changed together.
      map.map().tapAt(map.map().toScreen({36.36, 6.61}));
      ASSERT_TRUE(map.selected());
      EXPECT_EQ(map.selected()->id, "s1");
      // Let the generated tiles arrive before the shot.
      EXPECT_TRUE(rig.page.waitFor([&] { return rig.rig.requestsUnder("/1") >= 4; }));
      settleTabs(screen);
      production_demo::saveShot(rig.page.window, std::string("stats-map-") + c.language + ".png");
      ASSERT_TRUE(rig.page.press("stat-map-filter"));
      // siteId stands before vehicleId although the site was picked later: the query has its own
      // fixed order.
      ASSERT_TRUE(rig.waitForQuery(custom + "&customerId=c1&mixId=m1&siteId=s1&vehicleId=t1"));
      EXPECT_EQ(rig.text("stat-chip-statSite-text"), c.siteChip);
      EXPECT_EQ(screen.tabs().selected(), app::StatsScreen::map);
      // The filter brings new data, so the map is fetched from the screen again; the reference
      // taken above is not used after the filter was pressed.
      ASSERT_TRUE(rig.page.waitFor([&] { return screen.statsMap() && screen.statsMap()->map().ready(); }));
      settleTabs(screen);
      production_demo::saveShot(rig.page.window, std::string("stats-filtered-") + c.language + ".png");
    }
    // Restored after the block has destroyed the rig and its widgets, so later tests start
    // left-to-right.
    Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_LTR);
  }
}
