#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/production/stats_data.h"

// The rules of the statistics views, apart from their widgets.
namespace app::stats {

// The statistics' own number text, locale-free: from 1000 on rounded halves away from zero
// and grouped by three with U+0020 (1234567.4 -> "1 234 567"); below, at most one decimal
// with the language's mark (12.34 -> "12.3", "12,3" in French; 999.96 -> "1000").
std::string statsNumber(double x, std::string_view language);

// A volume in cubic metres written with statsNumber, its unit in the language and kept
// after its number in Arabic: "1 234 m³", "12,5 m³".
std::string statsVolume(double m3, std::string_view language);

// A count of delivery notes with the plural it takes in the language: "1 note", "3 BL".
std::string statsNotes(std::int64_t notes, std::string_view language);

// One bar of a bar chart.
struct Bar {
  std::string label;
  double m3 = 0;
  std::int64_t loads = 0;

  bool operator==(const Bar&) const = default;
};

// Seven bars, Monday first: each the sum of the rows whose id is "1" to "7", labelled with
// the language's short day names (English for a language without its own); other ids
// are left out.
std::vector<Bar> weekdayBars(const std::vector<StatsItem>& byWeekday, std::string_view language);

// A series bar's label cut from its period key by the unit: "month" the first seven
// characters, "week" from the sixth on, any other from the ninth on. A key too short for
// its rule is shown whole.
std::string seriesLabel(std::string_view key, std::string_view groupBy);

// The step of the bar labels: the smallest whole number not below n / 6, at least 1; bar i
// is labelled when i is a multiple of it.
std::size_t labelStep(std::size_t bars);

}  // namespace app::stats
