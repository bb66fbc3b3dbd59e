/*
 * Writes dates and times from plain calendar fields. An instant is first moved to the
 * organisation's wall clock, then written digit by digit or through the display pattern, and the
 * finished text passes through isolatedIn last. The ISO functions parse first and then choose: a
 * bare day skips the zone conversion, an instant goes through it.
 */
#include "base/time/date_format.h"

#include <stdexcept>

#include "base/time/bidi_isolate.h"
#include "base/time/iso_date_time.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"

namespace app {
namespace {

void appendTwoDigits(std::string& out, int value) {
  // Only the last two digits are kept: 5 gives "05", but 123 would give "23".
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
  // A Glib::DateTime can be empty; it is turned away here, before to_utc reads it.
  if (!instant) throw std::invalid_argument("an organisation date needs an instant");
  return toOrgLocal(instant.to_utc(), zone);
}

// Whether the ISO text carries a time after its day.
bool hasTimeOfDay(std::string_view iso) { return iso.find_first_of("Tt ") != std::string_view::npos; }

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

std::string formatOrgDayTime(const Glib::DateTime& instant, std::string_view zone, std::string_view language) {
  // The inner calls get "en" so that they return bare text; with "ar" each half would carry its
  // own isolate inside the outer one.
  return isolatedIn(language, formatOrgDate(instant, zone, "en") + " " + formatOrgTime(instant, zone, "en"));
}

std::string formatIsoDay(std::string_view iso, std::string_view zone, std::string_view language) {
  const std::optional<Glib::DateTime> at = parseIsoDateTime(iso);
  if (!at) return std::string(iso);
  // The fields are taken as parsed, because a zone shift could change the day: midnight at UTC+1
  // is 23:00 of the day before in UTC.
  if (!hasTimeOfDay(iso)) return formatCalendarDay(at->get_year(), at->get_month(), at->get_day_of_month(), language);
  return formatOrgDate(*at, zone, language);
}

std::string formatIsoDayTime(std::string_view iso, std::string_view zone, std::string_view language) {
  const std::optional<Glib::DateTime> at = parseIsoDateTime(iso);
  if (!at) return std::string(iso);
  if (!hasTimeOfDay(iso)) return formatIsoDay(iso, zone, language);
  return formatOrgDayTime(*at, zone, language);
}

}  // namespace app
