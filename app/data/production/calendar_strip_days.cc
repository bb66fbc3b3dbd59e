/*
 * Supplies the dates, months and weekday names behind the calendar strip; the months are derived
 * from the array of days.
 */
#include "data/production/calendar_strip_days.h"

#include <algorithm>

#include "data/production/production_format.h"

namespace app {

std::array<Glib::DateTime, 7> calendarStripDays(const Glib::DateTime& selected) {
  std::array<Glib::DateTime, 7> days;
  // Offset -3 lands at index 0, which puts the selected day in the middle, at index 3.
  for (int i = -3; i <= 3; ++i) days[static_cast<std::size_t>(i + 3)] = selected.add_days(i);
  return days;
}

std::vector<std::string> calendarStripMonths(const std::array<Glib::DateTime, 7>& days) {
  std::vector<std::string> months;
  for (const Glib::DateTime& day : days) {
    // The first seven characters of the day key are its year and month; a strip around the first
    // of February gives January, then February.
    const std::string month = planDayKey(day).substr(0, 7);
    if (std::find(months.begin(), months.end(), month) == months.end()) months.push_back(month);
  }
  return months;
}

const std::array<std::string_view, 7>& weekdayAbbreviations(std::string_view language) {
  // The tables are static because the function returns a reference to one of them.
  static const std::array<std::string_view, 7> en = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const std::array<std::string_view, 7> fr = {"Lun", "Mar", "Mer", "Jeu", "Ven", "Sam", "Dim"};
  static const std::array<std::string_view, 7> ar = {"إث", "ثل", "أر", "خم", "جم", "سب", "أح"};
  if (language == "fr") return fr;
  if (language == "ar") return ar;
  return en;
}

}  // namespace app
