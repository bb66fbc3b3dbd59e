/*
 * Builds clock and date texts from the fields of a Glib::DateTime, in the time zone that the value
 * itself carries.
 */
#include "features/sync/sync_time_text.h"

#include <cstdio>

#include "base/time/short_month_name.h"

namespace app {

namespace {

// Pads with a zero, so 5 gives "05". Hours and minutes have at most two digits, which fit the
// buffer with the terminator.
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
  const std::string month(shortMonthName(time.get_month(), language));
  const std::string day = std::to_string(time.get_day_of_month());
  const std::string year = std::to_string(time.get_year());
  std::string date;
  if (language == "fr" || language == "ar")
    date = day + " " + month + " " + year;
  else
    date = month + " " + day + ", " + year;
  return date + " " + hourMinuteText(time);
}

}  // namespace app
