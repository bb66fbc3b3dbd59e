/*
 * Shapes the statistics for the charts: number, volume and note texts, the seven weekday bars, and
 * the cutting and thinning of the labels under a series.
 */
#include "data/production/stats_rules.h"

#include <json/json_numbers.h>

#include <cmath>

#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/unit_pair.h"
#include "data/production/calendar_strip_days.h"

namespace app::stats {

std::string statsNumber(double x, std::string_view language) {
  if (x >= 1000) {
    const std::string digits = std::to_string(fw::json::roundHalfAway(x).value_or(0));
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      // A space goes in wherever a multiple of three digits remains: "1234567" gets one before
      // index 1 (six left) and index 4 (three left). The `i > 0` test keeps "123456" from starting
      // with a space.
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
      grouped += digits[i];
    }
    return grouped;
  }
  return plainDecimal(x, 1, language);
}

std::string statsVolume(double m3, std::string_view language) {
  return withUnit(statsNumber(m3, language), "m³", language);
}

std::string statsNotes(std::int64_t notes, std::string_view language) {
  return pluralText("statNotes", notes, language);
}

std::vector<Bar> weekdayBars(const std::vector<StatsItem>& byWeekday, std::string_view language) {
  const auto& names = weekdayAbbreviations(language);
  std::vector<Bar> bars;
  for (int day = 1; day <= 7; ++day) {
    Bar bar{std::string(names[static_cast<std::size_t>(day - 1)]), 0, 0};
    // Rows sharing an id add up, and a day without a row keeps a bar of 0, so the chart has seven
    // places whatever the answer holds.
    for (const StatsItem& row : byWeekday)
      if (row.id == std::to_string(day)) {
        bar.m3 += row.m3;
        bar.loads += row.loads;
      }
    bars.push_back(bar);
  }
  return bars;
}

std::string seriesLabel(std::string_view key, std::string_view groupBy) {
  if (groupBy == "month") return std::string(key.size() >= 7 ? key.substr(0, 7) : key);
  const std::size_t from = groupBy == "week" ? 5 : 8;
  return std::string(key.size() > from ? key.substr(from) : key);
}

// Adding 5 before dividing rounds up, which keeps the labels to six at most: 31 bars give 36 / 6 =
// 6, labelling bars 0, 6, 12, 18, 24 and 30.
std::size_t labelStep(std::size_t bars) { return bars <= 6 ? 1 : (bars + 5) / 6; }

}  // namespace app::stats
