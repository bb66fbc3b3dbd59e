/*
 * Builds a short day label from fixed tables: mediumDate takes the weekday from shortWeekdayName
 * and the month from shortMonthName, then joins them in the order and punctuation of the language.
 */
#include "base/time/medium_date.h"

#include <array>

#include "base/time/short_month_name.h"

namespace app {

namespace {

// Monday first, as GLib numbers the days of the week (1 to 7).
constexpr std::array<const char*, 7> kEnDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 7> kFrDays{"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."};
constexpr std::array<const char*, 7> kArDays{"الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت", "الأحد"};

}  // namespace

std::string_view shortWeekdayName(int dayOfWeek, std::string_view language) {
  // Turns 1 to 7 into a table index of 0 to 6: Tuesday, 2, gives 8 % 7 = 1, and Sunday, 7, gives
  // 13 % 7 = 6.
  const auto index = static_cast<std::size_t>((dayOfWeek + 6) % 7);
  if (language == "fr") return kFrDays[index];
  if (language == "ar") return kArDays[index];
  return kEnDays[index];
}

std::string mediumDate(const Glib::DateTime& day, std::string_view language) {
  const std::string weekday(shortWeekdayName(day.get_day_of_week(), language));
  const std::string month(shortMonthName(day.get_month(), language));
  const std::string dayOfMonth = std::to_string(day.get_day_of_month());
  if (language == "fr") return weekday + " " + dayOfMonth + " " + month;
  // U+060C is the Arabic comma.
  if (language == "ar") return weekday + "\u060C " + dayOfMonth + " " + month;
  return weekday + ", " + month + " " + dayOfMonth;
}

}  // namespace app
