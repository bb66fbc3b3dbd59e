// The production statistics: the reader as a table of the answer's edge cases, and the
// request on a loopback server (the organisation, the picks in order, one request for two
// watchers of equal filters); the screen's periods on fixed days and its filter.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/production/board_rig.h"
#include "data/production/stats_data.h"
#include "data/production/stats_periods.h"
#include "data/production/stats_rules.h"
#include "support/locale_guard.h"

using namespace shared_data;

TEST(StatsData, AnEmptyAnswerAndMistypedParts) {
  // An answer without any field must equal a default StatsData, so a missing part needs no
  // handling of its own.
  const app::StatsData empty = app::StatsData::fromJson(fw::Json::parse("{}"));
  EXPECT_EQ(empty, app::StatsData{});
  EXPECT_EQ(empty.groupBy, "day");
  EXPECT_FALSE(empty.fulfilmentPct);
  // The totals are a list, the map a text and the series an object. Each is read as if absent,
  // without failing the answer, and the valid groupBy beside them is still taken.
  const app::StatsData odd = app::StatsData::fromJson(
      fw::Json::parse(R"({"groupBy": "week", "totals": [1, 2], "map": "sites", "series": {"id": 1}})"));
  EXPECT_EQ(odd.groupBy, "week");
  EXPECT_EQ(odd.loads, 0);
  EXPECT_TRUE(odd.mapSites.empty());
  EXPECT_TRUE(odd.series.empty());
}

TEST(StatsData, TotalsTakeNumbersOnly) {
  struct Case {
    const char* totals;
    std::int64_t loads;
    std::optional<double> fulfilment;
  };
  // Fractions are cut toward zero: 12.9 gives 12 and -3.5 gives -3, where rounding down would give
  // -4. Numbers written as text are not read: the loads become 0, while the percentage stays
  // empty, which is not the same as 0 percent.
  for (const Case& c : std::vector<Case>{{R"({"loads": 12.9, "fulfilmentPct": 87})", 12, 87.0},
                                         {R"({"loads": "12", "fulfilmentPct": "87"})", 0, std::nullopt},
                                         {R"({"loads": -3.5, "fulfilmentPct": null})", -3, std::nullopt}}) {
    SCOPED_TRACE(c.totals);
    const app::StatsData data =
        app::StatsData::fromJson(fw::Json::parse(std::string(R"({"totals": )") + c.totals + "}"));
    EXPECT_EQ(data.loads, c.loads);
    EXPECT_EQ(data.fulfilmentPct, c.fulfilment);
  }
  const app::StatsData full = app::StatsData::fromJson(fw::Json::parse(R"({"totals": {"deliveredM3": 120.5,
      "avgLoadM3": 7, "orders": 9, "customers": 4, "excludedSuspiciousLoads": 3, "sites": 5},
      "map": {"sites": [{"id": "s", "latitude": 36.3, "longitude": 6.6}], "sitesWithoutPin": 2}})"));
  EXPECT_EQ(full.deliveredM3, 120.5);
  EXPECT_EQ(full.avgLoadM3, 7);
  EXPECT_EQ(full.orders, 9);
  EXPECT_EQ(full.customers, 4);
  EXPECT_EQ(full.excludedSuspiciousLoads, 3);
  EXPECT_EQ(full.sitesWithoutPin, 2);
  ASSERT_EQ(full.mapSites.size(), 1u);
  EXPECT_EQ(full.mapSites[0].latitude, 36.3);
}

TEST(StatsItem, ListOfAsTheTableOfEdgeCases) {
  // The entries 7 and "text" are no objects and vanish, so six entries give four items. An entry
  // without an id is kept.
  const auto items = app::StatsItem::listOf(fw::Json::parse(R"([
      {"id": 42, "m3": 3}, 7, "text",
      {"id": "m1", "label": "", "detail": "", "loads": 4.8},
      {"id": "s1", "label": "Tower", "detail": "Constantine", "latitude": 36.3, "longitude": null},
      {"label": "No id", "m3": "5"}])"));
  // The values stand for id, label, detail, m3, loads, latitude and longitude. A numeric id
  // becomes text, an empty label falls back to the id, an empty detail counts as none, and a
  // latitude is kept even when the longitude is null.
  const std::vector<app::StatsItem> expected = {
      {"42", "42", std::nullopt, 3.0, 0, std::nullopt, std::nullopt},
      {"m1", "m1", std::nullopt, 0, 4, std::nullopt, std::nullopt},
      {"s1", "Tower", "Constantine", 0, 0, 36.3, std::nullopt},
      {"", "No id", std::nullopt, 0, 0, std::nullopt, std::nullopt},
  };
  EXPECT_EQ(items, expected);
  // A single object is not taken for a list of one.
  EXPECT_TRUE(app::StatsItem::listOf(fw::Json::parse(R"({"id": 1})")).empty());
}

TEST(StatsRequest, TheQueryInOrderAndOneRequestForEqualFilters) {
  struct Case {
    const char* name;
    bool withOrg;
    app::StatsFilter filter;
    std::string query;
  };
  // The filter's values are customer, driver, from, mix, site, to and vehicle, in that order,
  // which is not the order of the query. In the query a blank becomes + and a slash %2F, and a
  // pick that is empty leaves no parameter behind.
  const std::vector<Case> cases = {
      {"only the span",
       true,
       {std::nullopt, std::nullopt, "2025-03-01", std::nullopt, std::nullopt, "2025-03-31"},
       "orgId=org-1&from=2025-03-01&to=2025-03-31"},
      {"no organisation",
       false,
       {std::nullopt, std::nullopt, "2025-03-01", std::nullopt, std::nullopt, "2025-03-31"},
       "from=2025-03-01&to=2025-03-31"},
      {"all five picks",
       true,
       {"c 1", "d1", "2025-01-01", "m1", "s/1", "2025-12-31", "v1"},
       "orgId=org-1&from=2025-01-01&to=2025-12-31&customerId=c+1&mixId=m1&siteId=s%2F1&vehicleId=v1&driverId=d1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so that the single request counted below belongs to this case.
    production_test::BoardRig rig(c.withOrg);
    rig.server.on("GET", "/api/v1/production/stats", LoopbackReply::json(200, R"({"totals": {"loads": 3}})"));
    EXPECT_EQ(rig.settled(app::statsProvider(c.filter)).loads, 3);
    const auto sent = rig.requestsTo("GET", "/api/v1/production/stats");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawQuery, c.query);
  }
}

TEST(StatsRequest, TwoWatchersShareOneRequestAndABodyThatIsNoObjectFails) {
  production_test::BoardRig rig;
  // One answer for each of the three loads below: a good one, a list where an object is expected,
  // and an empty body.
  rig.server.on(
      "GET", "/api/v1/production/stats",
      testsupport::LoopbackServer::sequence({LoopbackReply::json(200, R"({"groupBy": "month"})"),
                                             LoopbackReply::json(200, "[1, 2]"), LoopbackReply::text(200, "")}));
  const app::StatsFilter filter{std::nullopt, std::nullopt, "2025-03-01", std::nullopt, std::nullopt, "2025-03-31"};
  const app::StatsFilter same = filter;
  // The first watcher starts the load. The second asks with an equal copy of the filter and must
  // meet the same provider, so the count stays at 1.
  auto first = rig.container().listen(app::statsProvider(filter), [](auto&&, auto&&) {});
  EXPECT_EQ(rig.settled(app::statsProvider(same)).groupBy, "month");
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/production/stats").size(), 1u);
  // Drops the loaded answer, so that the next read sends a new request and gets the next reply in
  // the sequence.
  rig.container().invalidate(app::statsProvider(filter));
  EXPECT_TRUE(rig.failureOf(app::statsProvider(filter)));
  rig.container().invalidate(app::statsProvider(filter));
  EXPECT_EQ(rig.settled(app::statsProvider(filter)).groupBy, "day") << "no body reads as {}";
  // Filters serve as keys for the providers, so equal ones must also hash alike, or the sharing
  // above would break.
  EXPECT_EQ(std::hash<app::StatsFilter>{}(filter), std::hash<app::StatsFilter>{}(same));
}

TEST(StatsRules, TheNumberTextAlsoUnderAFrenchLocale) {
  // Under the French locale the C library prints a decimal comma, so text formatted with it would
  // differ between the two passes. The expected texts must not.
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    testsupport::LocaleGuard guard(locale);
    struct Case {
      double value;
      const char* text;
    };
    // Below 1000 there is one decimal, dropped when it is zero; from 1000 on the number is whole
    // and grouped. 999.96 is still below the limit, so it rounds to "1000" without a gap, while
    // 1000 itself reads "1 000".
    for (const Case& c : std::vector<Case>{{0, "0"},
                                           {7.5, "7.5"},
                                           {12.34, "12.3"},
                                           {999.96, "1000"},
                                           {1000, "1 000"},
                                           {25000.6, "25 001"},
                                           {1234567, "1 234 567"},
                                           {1234567.4, "1 234 567"},
                                           {100000, "100 000"}}) {
      SCOPED_TRACE(testing::Message() << locale << " " << c.value);
      EXPECT_EQ(app::stats::statsNumber(c.value, "en"), c.text);
    }
    // French writes its decimal comma whatever the process locale.
    EXPECT_EQ(app::stats::statsNumber(12.34, "fr"), "12,3");
    // From 1000 on no decimal is left, so the French text equals the English one.
    EXPECT_EQ(app::stats::statsNumber(25000.6, "fr"), "25 001");
  }
}

TEST(StatsRules, VolumesAndNotesInEachLanguage) {
  struct Case {
    const char* language;
    double m3;
    std::int64_t notes;
    std::string volume, count;
  };
  const std::string fsi = "\u2068", lri = "\u2066", pdi = "\u2069";
  // In Arabic the whole volume is isolated, but only the figure of the count, and the decimal sign
  // stays a point. English has a singular for 1, Arabic a form of its own for 2, and the French
  // "BL" does not change.
  for (const Case& c : std::vector<Case>{{"en", 12.5, 1, "12.5 m³", "1 delivery note"},
                                         {"en", 1234.4, 3, "1 234 m³", "3 delivery notes"},
                                         {"fr", 12.5, 3, "12,5 m³", "3 BL"},
                                         {"ar", 12.5, 3, fsi + "12.5 م³" + pdi, lri + "3" + pdi + " وصولات تسليم"},
                                         {"ar", 1234.4, 2, fsi + "1 234 م³" + pdi, lri + "2" + pdi + " وصلا تسليم"}}) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(app::stats::statsVolume(c.m3, c.language), c.volume);
    EXPECT_EQ(app::stats::statsNotes(c.notes, c.language), c.count);
  }
}

TEST(StatsRules, LabelStepsWeekdaySumsAndSeriesLabels) {
  // The values fit the number of bars divided by six and rounded up, but at least 1: 31 / 6 gives
  // 6 and 7 / 6 gives 2. So no more than six labels are drawn.
  EXPECT_EQ(app::stats::labelStep(31), 6u) << "bars 0, 6, ..., 30";
  EXPECT_EQ(app::stats::labelStep(12), 2u);
  EXPECT_EQ(app::stats::labelStep(7), 2u) << "Monday, Wednesday, Friday, Sunday";
  EXPECT_EQ(app::stats::labelStep(6), 1u);
  EXPECT_EQ(app::stats::labelStep(0), 1u);

  // Ids 1 to 7 are Monday to Sunday. The text "1" and the number 1 are the same day and are added
  // up: 4 + 6.5 = 10.5 with 1 + 2 = 3 loads. The ids 0 and 8 are no weekdays, so their 99 must
  // show up nowhere.
  const auto rows = app::StatsItem::listOf(fw::Json::parse(R"([{"id": "1", "m3": 4, "loads": 1},
      {"id": 1, "m3": 6.5, "loads": 2}, {"id": "0", "m3": 99}, {"id": "8", "m3": 99}, {"id": "7", "m3": 3, "loads": 1}])"));
  const auto bars = app::stats::weekdayBars(rows, "fr");
  // There is a bar for each weekday, also for those without a row, which stay at zero.
  ASSERT_EQ(bars.size(), 7u);
  EXPECT_EQ(bars[0], (app::stats::Bar{"Lun", 10.5, 3}));
  EXPECT_EQ(bars[1], (app::stats::Bar{"Mar", 0, 0}));
  EXPECT_EQ(bars[6], (app::stats::Bar{"Dim", 3, 1}));
  // No rows still give the bars, and a language without its own names falls back to English.
  EXPECT_EQ(app::stats::weekdayBars({}, "de")[0].label, "Mon");

  // The key is a date, shortened to fit the grouping: year and month, month and day, or the day
  // alone.
  EXPECT_EQ(app::stats::seriesLabel("2025-03-17", "month"), "2025-03");
  EXPECT_EQ(app::stats::seriesLabel("2025-03-17", "week"), "03-17");
  EXPECT_EQ(app::stats::seriesLabel("2025-03-17", "day"), "17");
  EXPECT_EQ(app::stats::seriesLabel("W12", "week"), "W12") << "a key too short is shown whole";
  EXPECT_EQ(app::stats::seriesLabel("2025", "month"), "2025");
}

TEST(StatsPeriods, RangesOnFixedDaysAndTheFilter) {
  using app::stats::Period;
  struct Case {
    Glib::Date today;
    Period period;
    const char* from;
    const char* to;
  };
  // January and February make the ranges reach back into the year before, and 1 March 2024 follows
  // a February of 29 days.
  const Glib::Date march15(15, Glib::Date::MARCH, 2025), january10(10, Glib::Date::JANUARY, 2025),
      february10(10, Glib::Date::FEBRUARY, 2025), leap(1, Glib::Date::MARCH, 2024);
  // A quarter is the current month with the two before it, so 10 January starts on 1 November.
  // Periods still running end today, finished ones on their last day. A custom period without a
  // range gives the same days as the current month.
  for (const Case& c : std::vector<Case>{{march15, Period::month, "2025-03-01", "2025-03-15"},
                                         {march15, Period::lastMonth, "2025-02-01", "2025-02-28"},
                                         {march15, Period::quarter, "2025-01-01", "2025-03-15"},
                                         {march15, Period::year, "2025-01-01", "2025-03-15"},
                                         {march15, Period::lastYear, "2024-01-01", "2024-12-31"},
                                         {march15, Period::all, "2017-01-01", "2025-03-15"},
                                         {march15, Period::custom, "2025-03-01", "2025-03-15"},
                                         {january10, Period::lastMonth, "2024-12-01", "2024-12-31"},
                                         {january10, Period::quarter, "2024-11-01", "2025-01-10"},
                                         {february10, Period::quarter, "2024-12-01", "2025-02-10"},
                                         {leap, Period::lastMonth, "2024-02-01", "2024-02-29"}}) {
    SCOPED_TRACE(testing::Message() << app::stats::dayKey(c.today) << " " << app::stats::periodName(c.period));
    app::stats::StatsChoice choice;
    choice.period = c.period;
    const app::StatsFilter filter = app::stats::filterOf(choice, c.today);
    EXPECT_EQ(filter.from, c.from);
    EXPECT_EQ(filter.to, c.to);
    EXPECT_EQ(filter,
              (app::StatsFilter{std::nullopt, std::nullopt, c.from, std::nullopt, std::nullopt, c.to, std::nullopt}))
        << "no pick, no id";
  }

  app::stats::StatsChoice choice;
  // The period is left at its default, which acts as the current month, so this range must have no
  // effect until custom is chosen.
  choice.customRange =
      app::stats::DayRange{Glib::Date(5, Glib::Date::JANUARY, 2025), Glib::Date(20, Glib::Date::JANUARY, 2025)};
  // A pick holds an id and a name; only the id reaches the filter.
  choice.customer = app::stats::StatsPick{"c1", "ACME"};
  choice.mix = app::stats::StatsPick{"m1", "B25"};
  choice.site = app::stats::StatsPick{"s1", "Tower"};
  choice.truck = app::stats::StatsPick{"v1", "TR-12"};
  choice.driver = app::stats::StatsPick{"d1", "Ali"};
  EXPECT_EQ(app::stats::filterOf(choice, march15),
            (app::StatsFilter{"c1", "d1", "2025-03-01", "m1", "s1", "2025-03-15", "v1"}))
      << "a kept custom range does not count while another period is chosen";
  // Now the kept range decides both ends, and today no longer matters.
  choice.period = Period::custom;
  EXPECT_EQ(app::stats::filterOf(choice, march15).from, "2025-01-05");
  EXPECT_EQ(app::stats::filterOf(choice, march15).to, "2025-01-20");
}

TEST(StatsPeriods, ChipTextsAndNames) {
  using app::stats::Period;
  std::vector<std::string> names, english;
  // Walks the periods in the order of kPeriods, so the lists below fix that order as well as the
  // texts.
  for (Period period : app::stats::kPeriods) {
    names.emplace_back(app::stats::periodName(period));
    english.push_back(app::stats::periodLabel(period, std::nullopt, "en"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"month", "lastMonth", "quarter", "year", "lastYear", "all", "custom"}));
  EXPECT_EQ(english, (std::vector<std::string>{"This month", "Last month", "3 months", "This year", "Last year",
                                               "Since 2017", "Dates\u2026"}));
  const app::stats::DayRange range{Glib::Date(5, Glib::Date::JANUARY, 2025), Glib::Date(20, Glib::Date::JANUARY, 2025)};
  // Once a range is set, the custom chip shows its two dates in place of "Dates…".
  EXPECT_EQ(app::stats::periodLabel(Period::custom, range, "ar"), "2025-01-05 \u2192 2025-01-20");
  // The other periods ignore a range that is passed along.
  EXPECT_EQ(app::stats::periodLabel(Period::month, range, "fr"), "Ce mois-ci");
}
