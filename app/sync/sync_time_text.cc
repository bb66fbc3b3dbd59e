/*
 * Formats the wall-clock fields that a date-time already carries, without converting its time
 * zone, so the caller passes a time in the zone to show. The dated form picks a month name and an
 * order of parts by language, then ends with the same 24-hour text as the short form.
 */
#include "sync/sync_time_text.h"

#include <array>
#include <cstdio>

namespace app {

namespace {

constexpr std::array<const char*, 12> kEnMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kFrMonths{"janv.", "févr.", "mars", "avr.", "mai", "juin",
                                                "juil.", "août", "sept.", "oct.", "nov.", "déc."};
constexpr std::array<const char*, 12> kArMonths{"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                                                "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

std::string twoDigits(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

std::string hourMinuteText(const Glib::DateTime& time) {
  return twoDigits(time.get_hour()) + ":" + twoDigits(time.get_minute());
}

std::string dateHourMinuteText(const Glib::DateTime& time, std::string_view language) {
  // Months count from 1 and the tables from 0: June, 6, reads index 5.
  const auto month = static_cast<std::size_t>(time.get_month() - 1);
  const std::string day = std::to_string(time.get_day_of_month());
  const std::string year = std::to_string(time.get_year());
  std::string date;
  // The code must match exactly: "fr" gives "5 juin 2026 08:05", any unlisted code "Jun 5, 2026
  // 08:05".
  if (language == "fr")
    date = day + " " + kFrMonths[month] + " " + year;
  else if (language == "ar")
    date = day + " " + kArMonths[month] + " " + year;
  else
    date = std::string(kEnMonths[month]) + " " + day + ", " + year;
  return date + " " + hourMinuteText(time);
}

}  // namespace app
