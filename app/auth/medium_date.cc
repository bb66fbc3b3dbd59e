/*
 * Writes a date as short weekday, day and month, without the year, in French, Arabic or, for any
 * other language, English. The name tables are indexed by GLib's day and month numbers less one,
 * so their order must not change.
 */
#include "auth/medium_date.h"

#include <array>

namespace app {

namespace {

// Monday first, as GLib numbers the days of the week (1 to 7).
constexpr std::array<const char*, 7> kEnDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 7> kFrDays{"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."};
constexpr std::array<const char*, 7> kArDays{"الاثنين", "الثلاثاء", "الأربعاء", "الخميس",
                                             "الجمعة",  "السبت",    "الأحد"};
constexpr std::array<const char*, 12> kEnMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kFrMonths{"janv.", "févr.", "mars", "avr.", "mai", "juin",
                                                "juil.", "août", "sept.", "oct.", "nov.", "déc."};
constexpr std::array<const char*, 12> kArMonths{"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                                                "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

}  // namespace

std::string mediumDate(const Glib::DateTime& day, std::string_view language) {
  // GLib counts from 1 and the tables from 0: Sunday, 7, reads entry 6, and December, 12, reads
  // entry 11. The indexes are not checked, so the date must be a valid one.
  const auto weekday = static_cast<std::size_t>(day.get_day_of_week() - 1);
  const auto month = static_cast<std::size_t>(day.get_month() - 1);
  const std::string dayOfMonth = std::to_string(day.get_day_of_month());
  // Tuesday 3 March gives "mar. 3 mars" here and "Tue, Mar 3" in English.
  if (language == "fr") return std::string(kFrDays[weekday]) + " " + dayOfMonth + " " + kFrMonths[month];
  // U+060C is the Arabic comma.
  if (language == "ar") return std::string(kArDays[weekday]) + "\u060C " + dayOfMonth + " " + kArMonths[month];
  return std::string(kEnDays[weekday]) + ", " + kEnMonths[month] + " " + dayOfMonth;
}

}  // namespace app
