/*
 * Turns the state of the statistics screen into the filter that keys its request, and the periods
 * into chip texts. A period and today's date first give a range of calendar days; the range then
 * becomes two day keys, joined by the ids of the picks. Today is a parameter throughout, so the
 * result depends only on what is passed in.
 */
#include "data/production/stats_periods.h"

#include <glibmm/datetime.h>

#include "base/i18n/tr.h"
#include "data/dispatch/plan_rules.h"

namespace app::stats {

namespace {

// The first day of the month `back` months before the month of `day`.
Glib::Date monthStart(const Glib::Date& day, int back) {
  int month = static_cast<int>(day.get_month()) - back;
  int year = day.get_year();
  // Each step adds a year's months and takes one year off: January with `back` 2 starts at 1 - 2 =
  // -1 and becomes 11, November of the year before.
  while (month < 1) {
    month += 12;
    --year;
  }
  return Glib::Date(1, static_cast<Glib::Date::Month>(month), static_cast<Glib::Date::Year>(year));
}

Glib::Date dayOf(int day, Glib::Date::Month month, int year) {
  return Glib::Date(static_cast<Glib::Date::Day>(day), month, static_cast<Glib::Date::Year>(year));
}

}  // namespace

std::string_view periodName(Period period) {
  switch (period) {
    case Period::month:
      return "month";
    case Period::lastMonth:
      return "lastMonth";
    case Period::quarter:
      return "quarter";
    case Period::year:
      return "year";
    case Period::lastYear:
      return "lastYear";
    case Period::all:
      return "all";
    case Period::custom:
      return "custom";
  }
  // Reached only by a value outside the enum; each named period returns from the switch.
  return "month";
}

DayRange rangeOf(Period period, const Glib::Date& today, const std::optional<DayRange>& customRange) {
  const int year = today.get_year();
  switch (period) {
    case Period::month:
      return {monthStart(today, 0), today};
    case Period::lastMonth: {
      Glib::Date end = monthStart(today, 0);
      // Stepping back one day from the first of this month finds the last month's length without a
      // table: on 15 March 2024 this goes from 1 March to 29 February.
      end.subtract_days(1);
      return {monthStart(today, 1), end};
    }
    case Period::quarter:
      // Two months back plus the running one make three: on 20 May the range is 1 March to 20 May.
      return {monthStart(today, 2), today};
    case Period::year:
      return {dayOf(1, Glib::Date::JANUARY, year), today};
    case Period::lastYear:
      return {dayOf(1, Glib::Date::JANUARY, year - 1), dayOf(31, Glib::Date::DECEMBER, year - 1)};
    case Period::all:
      return {dayOf(1, Glib::Date::JANUARY, 2017), today};
    case Period::custom:
      return customRange ? *customRange : DayRange{monthStart(today, 0), today};
  }
  return {monthStart(today, 0), today};
}

std::string dayKey(const Glib::Date& day) {
  // The key is taken from the date-time's own fields, so midnight UTC serves as a neutral carrier:
  // it exists on every date, whereas a local midnight can be skipped by a clock change.
  return planDayKey(
      Glib::DateTime::create_utc(day.get_year(), static_cast<int>(day.get_month()), day.get_day(), 0, 0, 0));
}

StatsFilter filterOf(const StatsChoice& choice, const Glib::Date& today) {
  const DayRange range = rangeOf(choice.period, today, choice.customRange);
  // Only the id goes into the filter. A pick whose label has changed therefore still gives an
  // equal filter and the same statsProvider entry.
  const auto idOf = [](const std::optional<StatsPick>& pick) {
    return pick ? std::optional<std::string>(pick->id) : std::nullopt;
  };
  StatsFilter filter;
  filter.from = dayKey(range.from);
  filter.to = dayKey(range.to);
  filter.customerId = idOf(choice.customer);
  filter.mixId = idOf(choice.mix);
  filter.siteId = idOf(choice.site);
  filter.vehicleId = idOf(choice.truck);
  filter.driverId = idOf(choice.driver);
  return filter;
}

std::string periodLabel(Period period, const std::optional<DayRange>& customRange, std::string_view language) {
  switch (period) {
    case Period::month:
      return tr("statThisMonth", language);
    case Period::lastMonth:
      return tr("statLastMonth", language);
    case Period::quarter:
      return tr("stat3Months", language);
    case Period::year:
      return tr("statThisYear", language);
    case Period::lastYear:
      return tr("statLastYear", language);
    case Period::all:
      return tr("statAll", language);
    case Period::custom:
      if (customRange) return dayKey(customRange->from) + " \u2192 " + dayKey(customRange->to);
      return tr("statCustom", language);
  }
  return {};
}

}  // namespace app::stats
