/*
 * Formats a day as weekday, day of the month and short month name, in the order and punctuation of
 * French, Arabic or English, without the year.
 */
#include "core/time/medium_date.h"

#include <array>

#include "core/time/short_month_name.h"

namespace app {

namespace {

// Monday first, as GLib numbers the days of the week (1 to 7).
constexpr std::array<const char*, 7> kEnDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 7> kFrDays{"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."};
constexpr std::array<const char*, 7> kArDays{"الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت", "الأحد"};

}  // namespace

std::string mediumDate(const Glib::DateTime& day, std::string_view language) {
  // The numbers 1 to 7 become indexes 0 to 6: a Tuesday is 2, so index 1 gives "Tue" or "mar.".
  const auto weekday = static_cast<std::size_t>(day.get_day_of_week() - 1);
  const std::string month(shortMonthName(day.get_month(), language));
  const std::string dayOfMonth = std::to_string(day.get_day_of_month());
  if (language == "fr") return std::string(kFrDays[weekday]) + " " + dayOfMonth + " " + month;
  if (language == "ar") return std::string(kArDays[weekday]) + "\u060C " + dayOfMonth + " " + month;
  // A language other than exactly "fr" or "ar" ends here, so "fr-CA" would get English weekday
  // names.
  return std::string(kEnDays[weekday]) + ", " + month + " " + dayOfMonth;
}

}  // namespace app
