// The production overview as a new user meets it: a canned answer for the 31 days of March
// 2025 from a loopback server, through the statistics request, shown in English and in
// Arabic; a bar tapped and tapped again, the series toggled to the table and back. With
// PRODUCTION_DEMO_SHOTS set to a directory, each state is saved there as a PNG.
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include "app/production/board_rig.h"
#include "app/production/demo_shots.h"
#include "data/production/stats_data.h"
#include "features/production/bar_chart.h"
#include "features/production/production_tab.h"
#include "features/production/stats_ranking.h"
#include "features/production/stats_table.h"
#include "framework/ui/ui_test_support.h"

using namespace shared_data;

namespace {

// March 2025 by day: 40 m³ a day, 64 on the 17th; the weekdays and three mixes.
std::string cannedMonth() {
  nlohmann::json series = nlohmann::json::array();
  for (int day = 1; day <= 31; ++day) {
    // The zero pads the day to two digits, so day 7 gives "2025-03-07". The chart labels "01" and
    // "07" and the table key "2025-03-17" checked below rest on this form.
    const std::string key = std::string("2025-03-") + (day < 10 ? "0" : "") + std::to_string(day);
    // Thirty days of 40 m³ and one of 64 make 1264 m³, and 30 × 5 + 8 makes 158 loads: the totals
    // written by hand below, whose average is 1264 / 158 = 8. A change to a day has to be carried
    // into them.
    series.push_back({{"id", key}, {"m3", day == 17 ? 64 : 40}, {"loads", day == 17 ? 8 : 5}});
  }
  // In these brace lists a list made of pairs that begin with a string becomes an object, and a
  // list of such objects becomes an array; one pair of braces fewer changes the shape. The
  // weekdays and the mixes each add up to the same 1264 m³ and 158 loads as the days.
  nlohmann::json answer = {{"groupBy", "day"},
                           {"totals",
                            {{"deliveredM3", 1264},
                             {"loads", 158},
                             {"avgLoadM3", 8},
                             {"orders", 41},
                             {"customers", 12},
                             {"fulfilmentPct", 91.4},
                             {"excludedSuspiciousLoads", 2}}},
                           {"series", series},
                           {"byWeekday",
                            {{{"id", "1"}, {"m3", 200}, {"loads", 25}},
                             {{"id", "2"}, {"m3", 160}, {"loads", 20}},
                             {{"id", "3"}, {"m3", 184}, {"loads", 23}},
                             {{"id", "4"}, {"m3", 160}, {"loads", 20}},
                             {{"id", "5"}, {"m3", 200}, {"loads", 25}},
                             {{"id", "6"}, {"m3", 200}, {"loads", 25}},
                             {{"id", "7"}, {"m3", 160}, {"loads", 20}}}},
                           {"byMix",
                            {{{"id", "m1"}, {"label", "B25"}, {"detail", "Dosed 350 kg"}, {"m3", 820}, {"loads", 103}},
                             {{"id", "m2"}, {"label", "B30"}, {"m3", 380}, {"loads", 47}},
                             {{"id", "m3"}, {"label", "Lean concrete"}, {"m3", 64}, {"loads", 8}}}}};
  return answer.dump();
}

}  // namespace

TEST(StatsDemo, ACannedMonthInEnglishAndArabic) {
  struct Case {
    const char* language;
    Gtk::TextDirection direction;
    const char* monday;
    const char* table;
    // The Arabic strings carry invisible direction marks: U+2068 and U+2069 around the volume,
    // U+2066 and U+2069 around the count. They take part in the comparison, so text retyped as it
    // looks would not match.
    std::string maximum, selected;
  };
  // The headers in the language: in Arabic its own units after their numbers.
  for (const Case& c : std::vector<Case>{
           {"en", Gtk::TEXT_DIR_LTR, "Mon", "Table", "max 64 m\u00B3", "17 \u00B7 64 m\u00B3 \u00B7 8 delivery notes"},
           {"ar", Gtk::TEXT_DIR_RTL, "\u0625\u062B", "\u062C\u062F\u0648\u0644", "أقصى \u206864 م\u00B3\u2069",
            "17 \u00B7 \u206864 م\u00B3\u2069 \u00B7 \u20668\u2069 وصولات تسليم"}}) {
    SCOPED_TRACE(c.language);
    // A new rig for each language, with its own server. It is declared outside the window's block,
    // so it outlives the window and the tab.
    production_test::BoardRig rig(true, c.language);
    // Registered before the provider is read, because reading it sends the request.
    rig.server.on("GET", "/api/v1/production/stats", LoopbackReply::json(200, cannedMonth()));
    // Filled by position: the third field takes the first day and the sixth the last, the others
    // stay empty. Moving a field in StatsFilter would put a day in the wrong place.
    const app::StatsFilter march{std::nullopt, std::nullopt, "2025-03-01", std::nullopt,
                                 std::nullopt, "2025-03-31", std::nullopt};
    const app::StatsData data = rig.settled(app::statsProvider(march));
    // Ends the test here if days are missing, as the tap and the row lookup below use index 16.
    ASSERT_EQ(data.series.size(), 31u);

    // The default direction belongs to the whole process, so it is set before the widgets are made
    // and put back to left-to-right after the block.
    Gtk::Widget::set_default_direction(c.direction);
    {
      Gtk::Window window;
      window.set_default_size(760, 1000);
      app::ProductionTab tab(data, c.language);
      window.add(tab);
      ASSERT_TRUE(ui_test::showAndWait(window));
      app::BarChart* chart = tab.seriesChart();
      ASSERT_TRUE(chart);
      // Both animations must reach their end value 1 first; a shot taken earlier would show bars
      // still growing.
      ASSERT_TRUE(ui_test::pumpUntil([&] { return chart->growth() == 1 && tab.mixRanking().progress() == 1; }));
      std::vector<std::string> shown;
      // Bars without a label have an empty string here. Dropping those leaves one day in six: 1,
      // 7, 13, 19, 25 and 31.
      for (const std::string& label : chart->labels())
        if (!label.empty()) shown.push_back(label);
      EXPECT_EQ(shown, (std::vector<std::string>{"01", "07", "13", "19", "25", "31"}));
      // With no bar selected the header gives the largest day, the 64 m³ of the 17th.
      EXPECT_EQ(chart->header(), c.maximum);
      ASSERT_TRUE(tab.weekdayChart());
      EXPECT_EQ(tab.weekdayChart()->labels().front(), c.monday);
      EXPECT_EQ(tab.tableToggle().labelText(), c.table);
      EXPECT_TRUE(fw::ui::findWidget(tab, "stat-excluded"));
      // Shares are relative to the largest mix, not to the total: 820 / 820 = 1, where a share of
      // all 1264 m³ would be about 0.65. The vectors compare doubles exactly, so the expected
      // values are written as divisions and not as rounded decimals.
      EXPECT_EQ(tab.mixRanking().shares(), (std::vector<double>{1, 380.0 / 820, 64.0 / 820}));
      production_demo::saveShot(window, std::string("stats-month-") + c.language + ".png");

      // Bars count from 0, so 16 is the 17th, the one day with 64 m³ and 8 loads.
      chart->tap(16);
      EXPECT_EQ(chart->header(), c.selected);
      production_demo::saveShot(window, std::string("stats-month-selected-") + c.language + ".png");
      chart->tap(16);
      EXPECT_EQ(chart->header(), c.maximum);

      tab.tableToggle().clicked();
      // The table is asked from the tab after the toggle, and the chart again after the way back;
      // the chart pointer taken earlier is not used past this point.
      ASSERT_TRUE(tab.seriesTable());
      EXPECT_EQ(tab.seriesTable()->rows().size(), 31u);
      EXPECT_EQ(tab.seriesTable()->rows()[16][0], "2025-03-17");
      production_demo::saveShot(window, std::string("stats-month-table-") + c.language + ".png");
      tab.tableToggle().clicked();
      EXPECT_TRUE(tab.seriesChart());
      // Takes the tab out while both objects are alive; the tab, declared after the window, is
      // destroyed first.
      window.remove();
    }
    Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_LTR);
  }
}
