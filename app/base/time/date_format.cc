#include "base/time/date_format.h"

#include <stdexcept>

#include "base/time/bidi_isolate.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"

namespace app {
namespace {

void appendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + (value / 10) % 10);
  out += static_cast<char>('0' + value % 10);
}

std::string dayText(int year, int month, int day) {
  std::string out;
  appendTwoDigits(out, day);
  out += '/';
  appendTwoDigits(out, month);
  out += '/';
  out += std::to_string(year);
  return out;
}

Glib::DateTime wallClockOf(const Glib::DateTime& instant, std::string_view zone) {
  if (!instant) throw std::invalid_argument("an organisation date needs an instant");
  return toOrgLocal(instant.to_utc(), zone);
}

}  // namespace

std::string formatCalendarDay(int year, int month, int day, std::string_view language) {
  return isolatedIn(language, dayText(year, month, day));
}

std::string formatOrgDate(const Glib::DateTime& instant, std::string_view zone, std::string_view language) {
  const Glib::DateTime local = wallClockOf(instant, zone);
  return isolatedIn(language, dayText(local.get_year(), local.get_month(), local.get_day_of_month()));
}

std::string formatOrgTime(const Glib::DateTime& instant, std::string_view zone, std::string_view language) {
  const Glib::DateTime local = wallClockOf(instant, zone);
  std::string out;
  appendTwoDigits(out, local.get_hour());
  out += ':';
  appendTwoDigits(out, local.get_minute());
  return isolatedIn(language, out);
}

std::string formatOrgDateTime(const Glib::DateTime& instant, std::string_view zone, std::string_view language) {
  return isolatedIn(language, formatDisplayPattern(wallClockOf(instant, zone)));
}

}  // namespace app
