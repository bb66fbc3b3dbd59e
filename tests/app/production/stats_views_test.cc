// The statistics bar chart under Xvfb: its scale and header, the selection by a click in a
// bar's column and its clearing, the thinned labels and the growth when first shown.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "app/production/demo_shots.h"
#include "features/production/bar_chart.h"
#include "framework/ui/ui_test_support.h"

namespace {

// Day 17 carries twice the amount of the others, which makes it the one largest bar, and each
// day's count equals its number. A test can thus tell from the figures which bar it got.
std::vector<app::stats::Bar> monthOfDays(double m3) {
  std::vector<app::stats::Bar> bars;
  for (int day = 1; day <= 31; ++day) bars.push_back({std::to_string(day), day == 17 ? m3 * 2 : m3, day});
  return bars;
}

}  // namespace

TEST(BarChart, AllZeroGivesMaxZeroAndNoBars) {
  // The header in the chart's language: in Arabic the unit after its number, in one isolate.
  for (const auto& [language, header] : std::vector<std::pair<std::string, std::string>>{
           {"en", "max 0 m\u00B3"}, {"fr", "max 0 m\u00B3"}, {"ar", "أقصى \u20680 م\u00B3\u2069"}}) {
    app::BarChart chart(monthOfDays(0), 180, language);
    EXPECT_EQ(chart.header(), header) << language;
    // The 2 px floor does not apply when the maximum itself is 0.
    for (double h : chart.barHeights()) EXPECT_EQ(h, 0);
  }
}

TEST(BarChart, HeightsFollowTheLargestWithATwoPixelFloor) {
  app::BarChart chart({{"a", 10.5, 1}, {"b", 0.01, 1}, {"c", 5.25, 2}}, 120, "fr");
  EXPECT_EQ(chart.maximum(), 10.5);
  // 0.01 / 10.5 * 120 is about 0.1 px and is raised to 2, while 5.25 is half the maximum and gives
  // 60.
  EXPECT_EQ(chart.barHeights(), (std::vector<double>{120, 2, 60}));
  EXPECT_EQ(chart.header(), "max 10,5 m\u00B3") << "French writes a decimal comma";
}

TEST(BarChart, AClickSelectsABarAndASecondClearsIt) {
  Gtk::Window window;
  window.set_default_size(620, 300);
  app::BarChart chart(monthOfDays(1000.4), 180, "fr");
  window.add(chart);
  ASSERT_TRUE(ui_test::showAndWait(window));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return chart.growth() == 1; })) << "the bars grow in once";
  auto* area = dynamic_cast<Gtk::Widget*>(chart.get_children()[1]);
  ASSERT_TRUE(area);
  // The 31 columns share the area's width evenly, so x = column * 16.5 is the middle of index 16,
  // day 17.
  const double column = static_cast<double>(area->get_allocated_width()) / 31;
  ui_test::click(*area, column * 16.5, 170);
  ui_test::pumpPending();
  ASSERT_EQ(chart.selected(), std::optional<std::size_t>(16));
  // Day 17 holds 2 * 1000.4 = 2000.8, shown rounded as 2 001, and its count is 17.
  EXPECT_EQ(chart.header(), "17 \u00B7 2 001 m\u00B3 \u00B7 17 BL");
  production_demo::saveShot(window, "bar-chart-selected.png");
  // x = 16.2 columns is still index 16 but at another height, so the column decides and the same
  // bar is cleared.
  ui_test::click(*area, column * 16.2, 20);
  ui_test::pumpPending();
  EXPECT_EQ(chart.selected(), std::nullopt);
  EXPECT_EQ(chart.header(), "max 2 001 m\u00B3");
  window.remove();
}

TEST(BarChart, LabelsThinnedToAboutSix) {
  app::BarChart month(monthOfDays(1), 180, "en");
  std::vector<std::string> shown;
  for (const std::string& label : month.labels())
    if (!label.empty()) shown.push_back(label);
  // Every sixth label stays, indexes 0, 6, 12, 18, 24 and 30, so both ends of the month are named.
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "7", "13", "19", "25", "31"}));
  // weekdayBars gives seven bars even for no entries; with so few, every second label stays.
  app::BarChart week(app::stats::weekdayBars({}, "en"), 120, "en");
  EXPECT_EQ(week.labels(), (std::vector<std::string>{"Mon", "", "Wed", "", "Fri", "", "Sun"}));
}
