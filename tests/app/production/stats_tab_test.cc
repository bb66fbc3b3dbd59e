// The statistics views of one answer under Xvfb: the production overview's tiles, its
// left-out line, its series as chart or table and its seven weekday bars; the ranking's
// rows, taps, labels and bars (the 2 px floor, the motion to new figures); the table.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/lucide.h>

#include "data/production/stats_data.h"
#include "features/production/bar_chart.h"
#include "features/production/production_tab.h"
#include "features/production/stats_ranking.h"
#include "features/production/stats_table.h"
#include "framework/ui/ui_test_support.h"

namespace {

// Each test writes only the JSON fields it is about and leaves the rest to the reader's defaults,
// so "{}" is a complete input here.
app::StatsData statsOf(const std::string& json) { return app::StatsData::fromJson(fw::Json::parse(json)); }

std::string labelText(Gtk::Widget& root, const std::string& name) {
  auto* label = fw::ui::findWidgetAs<Gtk::Label>(root, name);
  return label ? std::string(label->get_text()) : std::string("<none>");
}

// The overview shown in a window until every bar and ranking has ended its motion.
struct ShownTab {
  // The constructor stores the result of the wait in ready because gtest's fatal assertions cannot
  // be used in a constructor. A test must assert ready before it reads any bar.
  explicit ShownTab(const std::string& json, const std::string& language = "en") : tab(statsOf(json), language) {
    window.set_default_size(720, 900);
    window.add(tab);
    ready = ui_test::showAndWait(window);
  }
  // The tab is a member and not owned by the window, so it is taken out while both still exist.
  // Members are then destroyed in reverse order, the tab before its window.
  ~ShownTab() { window.remove(); }
  Gtk::Window window;
  app::ProductionTab tab;
  bool ready = false;
};

}  // namespace

TEST(ProductionTab, TilesAsTheAnswerGivesThem) {
  struct Case {
    const char* totals;
    std::vector<std::string> values;
  };
  // The first case pins the defaults: missing totals read as 0, but a missing percentage shows a
  // dash, since no share is known. The second pins rounding and grouping: 25000.6 becomes 25 001
  // while the average keeps its decimal, 7.4. The loads figure sits between the direction marks
  // U+2066 and U+2069, which keep it in one piece inside right-to-left text.
  for (const Case& c :
       std::vector<Case>{{"{}", {"0 m\u00B3", "\u20660\u2069", "0 m\u00B3", "0", "0", "\u2014"}},
                         {R"({"deliveredM3": 25000.6, "loads": 3125, "avgLoadM3": 7.4, "orders": 1200, "customers": 14,
                "fulfilmentPct": 87})",
                          {"25 001 m\u00B3", "\u20663 125\u2069", "7.4 m\u00B3", "1 200", "14", "87 %"}}}) {
    SCOPED_TRACE(c.totals);
    app::ProductionTab tab(statsOf(std::string(R"({"totals": )") + c.totals + "}"), "en");
    std::vector<std::string> values;
    for (const auto& [caption, value] : tab.tiles()) values.push_back(value);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(tab.tiles().front().first, "Delivered");
    EXPECT_EQ(tab.tiles().back().first, "Delivered / asked");
    // The value label is searched inside this tile and not in the whole tab, so the figure found
    // is known to belong to the delivered tile.
    Gtk::Widget* delivered = fw::ui::findWidget(tab, "stat-delivered");
    ASSERT_TRUE(delivered);
    EXPECT_EQ(labelText(*delivered, "stat-tile-value"), c.values.front());
  }
}

TEST(ProductionTab, TheLeftOutLineOnlyWithLeftOutNotes) {
  // A count of 0 builds no widget at all, not a hidden or empty line.
  app::ProductionTab none(statsOf(R"({"totals": {"excludedSuspiciousLoads": 0}})"), "en");
  EXPECT_FALSE(fw::ui::findWidget(none, "stat-excluded"));
  app::ProductionTab three(statsOf(R"({"totals": {"excludedSuspiciousLoads": 3}})"), "en");
  EXPECT_EQ(labelText(three, "stat-excluded"), "3 delivery notes above 15 m\u00B3 (typing errors) are left out.");
  app::ProductionTab french(statsOf(R"({"totals": {"excludedSuspiciousLoads": 3}})"), "fr");
  // Only the number at the start is pinned for French, so the translation can be reworded without
  // touching this test.
  EXPECT_EQ(labelText(french, "stat-excluded").substr(0, 2), "3 ");
}

TEST(ProductionTab, EveryZeroGivesFlatChartsWhileRankingBarsKeepTwoPixels) {
  // Both kinds of bar get only zeros. A chart whose maximum is 0 draws heights of 0, while a
  // ranking row keeps a visible stub.
  ShownTab shown(R"({"series": [{"id": "2025-03-01", "m3": 0}, {"id": "2025-03-02", "m3": 0}],
      "byWeekday": [{"id": "1", "m3": 0}], "byMix": [{"id": "m1", "label": "B25", "m3": 0},
      {"id": "m2", "label": "B30", "m3": 0}]})");
  ASSERT_TRUE(shown.ready);
  ASSERT_TRUE(shown.tab.seriesChart());
  EXPECT_EQ(shown.tab.seriesChart()->header(), "max 0 m\u00B3");
  EXPECT_EQ(shown.tab.seriesChart()->barHeights(), (std::vector<double>{0, 0}));
  ASSERT_TRUE(shown.tab.weekdayChart());
  // One weekday entry is enough to get all seven bars, the other six at 0. The parentheses matter:
  // (7, 0) makes seven zeros, while braces would make the two values 7 and 0.
  EXPECT_EQ(shown.tab.weekdayChart()->barHeights(), std::vector<double>(7, 0));
  app::StatsRanking& mixes = shown.tab.mixRanking();
  // Bar lengths follow the running motion, so they are read only once the progress has reached 1.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return mixes.progress() == 1; }));
  // With a largest value of 0 the share is 0 and not the undefined 0 / 0.
  EXPECT_EQ(mixes.shares(), (std::vector<double>{0, 0}));
  EXPECT_EQ(mixes.barLengths(), (std::vector<double>{2, 2}));
}

TEST(ProductionTab, SeriesLabelsByUnitAndTheTableWithFullKeys) {
  app::ProductionTab days(statsOf(R"({"groupBy": "day", "series": [{"id": "2025-03-17", "m3": 12.5, "loads": 2},
      {"id": "2025-03-18", "m3": 1000, "loads": 130}]})"),
                          "en");
  EXPECT_EQ(labelText(days, "stat-over-time"), "m\u00B3 per day");
  ASSERT_TRUE(days.seriesChart());
  EXPECT_EQ(days.seriesChart()->get_name(), "stat-series-chart");
  // A day's label is the last part of its key, "17" from "2025-03-17". The table further down
  // keeps the whole key, so the dates stay unambiguous there.
  EXPECT_EQ(days.seriesChart()->labels(), (std::vector<std::string>{"17", "18"}));
  EXPECT_EQ(days.tableToggle().labelText(), "Table");
  EXPECT_EQ(days.tableToggle().glyph(), fw::ui::lucide::list);
  days.tableToggle().clicked();
  ASSERT_TRUE(days.showsTable());
  // Chart and table replace each other: seriesChart() is null while the table shows, so a chart
  // pointer must be fetched again after every toggle.
  EXPECT_FALSE(days.seriesChart());
  ASSERT_TRUE(days.seriesTable());
  EXPECT_EQ(days.seriesTable()->rows(),
            (std::vector<std::vector<std::string>>{{"2025-03-17", "12.5 m\u00B3", "2 delivery notes"},
                                                   {"2025-03-18", "1 000 m\u00B3", "130 delivery notes"}}));
  // The button names the view that a press leads to, not the one on screen: "Chart" while the
  // table is shown.
  EXPECT_EQ(days.tableToggle().labelText(), "Chart");
  EXPECT_EQ(days.tableToggle().glyph(), fw::ui::lucide::chartNoAxesColumn);
  days.tableToggle().clicked();
  EXPECT_FALSE(days.showsTable());
  EXPECT_TRUE(days.seriesChart());

  app::ProductionTab months(statsOf(R"({"groupBy": "month", "series": [{"id": "2025-03-01", "m3": 1}]})"), "en");
  EXPECT_EQ(labelText(months, "stat-over-time"), "m\u00B3 per month");
  // A month arrives as its first day, and the label drops that day: "2025-03-01" becomes
  // "2025-03".
  EXPECT_EQ(months.seriesChart()->labels(), (std::vector<std::string>{"2025-03"}));
  app::ProductionTab weeks(statsOf(R"({"groupBy": "week", "series": [{"id": "2025-03-17", "m3": 1}]})"), "en");
  EXPECT_EQ(labelText(weeks, "stat-over-time"), "m\u00B3 per week");
  // A week is labelled by the month and day of its key, without the year.
  EXPECT_EQ(weeks.seriesChart()->labels(), (std::vector<std::string>{"03-17"}));
}

TEST(ProductionTab, AnEmptyAnswerShowsItsEmptyTextsAndNoWeekdayChart) {
  app::ProductionTab tab(statsOf("{}"), "en");
  EXPECT_EQ(labelText(tab, "stat-series-empty"), "Nothing delivered for these filters.");
  EXPECT_FALSE(tab.seriesChart());
  // Without any weekday entry there is no chart at all, unlike an answer with a single entry of 0,
  // which gives seven flat bars.
  EXPECT_FALSE(tab.weekdayChart());
  EXPECT_EQ(labelText(tab, "stat-ranking-empty"), "Nothing delivered for these filters.");
  tab.toggleTable();
  EXPECT_FALSE(tab.seriesTable()) << "nothing to tabulate either";
  EXPECT_EQ(labelText(tab, "stat-series-empty"), "Nothing delivered for these filters.");
}

TEST(ProductionTab, SevenWeekdayBarsMondayFirstInTheLanguage) {
  app::ProductionTab tab(statsOf(R"({"byWeekday": [{"id": "1", "m3": 4, "loads": 1}, {"id": "1", "m3": 6,
      "loads": 2}, {"id": "0", "m3": 50}, {"id": "8", "m3": 50}, {"id": "7", "m3": 5, "loads": 1}]})"),
                         "ar");
  ASSERT_TRUE(tab.weekdayChart());
  EXPECT_EQ(tab.weekdayChart()->get_name(), "stat-weekday-chart");
  // 4 + 6 = 10 for Monday. Had either 50 been counted, the maximum would be at least 50.
  EXPECT_EQ(tab.weekdayChart()->maximum(), 10) << "ids 0 and 8 are left out, the two Mondays summed";
  // The scale is 120 px for the maximum of 10, so Sunday's 5 gives 5 / 10 * 120 = 60. The empty
  // days get the floor here because the maximum is above 0.
  EXPECT_EQ(tab.weekdayChart()->barHeights(), (std::vector<double>{120, 2, 2, 2, 2, 2, 60}))
      << "days without delivery keep the 2 px floor";
  // Every second label is blank, which leaves Monday, Wednesday, Friday and Sunday.
  EXPECT_EQ(tab.weekdayChart()->labels(),
            (std::vector<std::string>{"\u0625\u062B", "", "\u0623\u0631", "", "\u062C\u0645", "", "\u0623\u062D"}));
}

TEST(Ranking, RowsLabelsAndTaps) {
  std::vector<std::string> tapped;
  const auto items = app::StatsItem::listOf(fw::Json::parse(R"([
      {"id": "c1", "label": "ACME", "detail": "Constantine", "m3": 120.5, "loads": 16},
      {"id": "c2", "label": "Batimex", "m3": 30, "loads": 4}])"));
  // The action captures tapped by reference, so tapped is declared before the ranking and outlives
  // it.
  app::StatsRanking ranking(
      items, "none", [&](const app::StatsItem& item) { tapped.push_back(item.id); }, false, "fr");
  Gtk::Widget* first = fw::ui::findWidget(ranking, "stat-row-c1");
  Gtk::Widget* second = fw::ui::findWidget(ranking, "stat-row-c2");
  ASSERT_TRUE(first && second);
  // The detail is joined to the label by a middle dot. The second row has no detail and so shows
  // no dot either.
  EXPECT_EQ(labelText(*first, "stat-row-label"), "ACME \u00B7 Constantine");
  EXPECT_EQ(labelText(*second, "stat-row-label"), "Batimex");
  EXPECT_EQ(labelText(*first, "stat-row-figures"), "120,5 m\u00B3 \u00B7 16 BL") << "in French, with its comma";
  ASSERT_TRUE(dynamic_cast<Gtk::Button*>(second));
  // The rows are pressed in reverse order, so the recorded ids prove that each row hands over its
  // own item.
  dynamic_cast<Gtk::Button*>(second)->clicked();
  dynamic_cast<Gtk::Button*>(first)->clicked();
  EXPECT_EQ(tapped, (std::vector<std::string>{"c2", "c1"}));
  // Shares are measured against the largest row, not the total: 120.5 / 120.5 = 1 and 30 / 120.5,
  // about 0.25.
  EXPECT_EQ(ranking.shares(), (std::vector<double>{1, 30 / 120.5}));
  EXPECT_FALSE(fw::ui::findWidget(ranking, "stat-ranking-empty"));

  app::StatsRanking plain(items, "none", nullptr, true, "en");
  EXPECT_FALSE(dynamic_cast<Gtk::Button*>(fw::ui::findWidget(plain, "stat-row-c1")))
      << "without an action a row is no button";
  app::StatsRanking empty({}, "Nothing here", nullptr, true, "en");
  EXPECT_EQ(labelText(empty, "stat-ranking-empty"), "Nothing here");
}

TEST(Ranking, BarsGrowToTheirShareAndMoveToNewFigures) {
  Gtk::Window window;
  window.set_default_size(400, 300);
  app::StatsRanking ranking(app::StatsItem::listOf(fw::Json::parse(
                                R"([{"id": "a", "m3": 40}, {"id": "b", "m3": 10}, {"id": "c", "m3": 0}])")),
                            "none", nullptr, false, "en");
  window.add(ranking);
  ASSERT_TRUE(ui_test::showAndWait(window));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return ranking.progress() == 1; }));
  std::vector<double> lengths = ranking.barLengths();
  ASSERT_EQ(lengths.size(), 3u);
  // The full bar must be long enough that its quarter stays clear of the 2 px floor, or the ratio
  // below would not hold. Over 100 px, the quarter is over 25.
  ASSERT_GT(lengths[0], 100);
  EXPECT_DOUBLE_EQ(lengths[1], lengths[0] / 4);
  EXPECT_EQ(lengths[2], 2) << "a row at 0 keeps a 2 px bar";
  const double full = lengths[0];

  // New figures: "b" becomes the largest; its bar starts where it stood, not from nothing.
  ranking.setItems(app::StatsItem::listOf(fw::Json::parse(R"([{"id": "b", "m3": 20}, {"id": "a", "m3": 10}])")));
  // Nothing has run the main loop since setItems, so the motion still stands at its start.
  EXPECT_EQ(ranking.progress(), 0);
  // Shares come in the new row order: "b" starts at its old 10 / 40 = 0.25 and "a" at its old 1.
  // Row "c" is gone from the new items and has no entry.
  EXPECT_EQ(ranking.shownShares(), (std::vector<double>{0.25, 1}));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return ranking.progress() == 1; }));
  // The window keeps its width, so the new largest row ends at the same full length, and "a" with
  // 10 / 20 at half of it.
  EXPECT_DOUBLE_EQ(ranking.barLengths()[0], full);
  EXPECT_DOUBLE_EQ(ranking.barLengths()[1], full / 2);
  window.remove();
}
