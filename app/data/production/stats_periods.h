#pragma once

#include <glibmm/date.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/production/stats_data.h"

// The statistics screen's periods and filter, apart from its widgets. Days are calendar
// days of the device's local calendar; "today" is handed in, so that tests fix it.
namespace app::stats {

// The seven periods in the order of their chips.
enum class Period { month, lastMonth, quarter, year, lastYear, all, custom };
inline constexpr std::array<Period, 7> kPeriods{Period::month,    Period::lastMonth, Period::quarter, Period::year,
                                                Period::lastYear, Period::all,       Period::custom};

// The member's name as the chip keys use it: "month", "lastMonth", … "custom".
std::string_view periodName(Period period);

// A span of days, both included.
struct DayRange {
  Glib::Date from;
  Glib::Date to;
};

// A chosen filter value: what the request sends and what the chip shows.
struct StatsPick {
  std::string id;
  std::string label;

  bool operator==(const StatsPick&) const = default;
};

// The state the screen's filter is made of.
struct StatsChoice {
  Period period = Period::month;
  std::optional<DayRange> customRange;  // kept when another period is chosen later
  std::optional<StatsPick> customer;
  std::optional<StatsPick> mix;
  std::optional<StatsPick> site;
  std::optional<StatsPick> truck;
  std::optional<StatsPick> driver;
};

// The first and last day of `period` on `today`; months roll over the year (in January
// the last month is December before, in February the three months start on 1 December).
// The custom period without a confirmed range is this month so far.
DayRange rangeOf(Period period, const Glib::Date& today, const std::optional<DayRange>& customRange);

// "YYYY-MM-DD" of a calendar day.
std::string dayKey(const Glib::Date& day);

// The filter of the choice on `today`: its range as day keys and each pick's id.
StatsFilter filterOf(const StatsChoice& choice, const Glib::Date& today);

// The chip text of `period` in `language`; the custom chip reads "statCustom" until a
// range is confirmed, then "start → end" whatever period is chosen now.
std::string periodLabel(Period period, const std::optional<DayRange>& customRange, std::string_view language);

}  // namespace app::stats
