/*
 * Turns the date texts of papers into calendar days, prints them and counts the days left. The
 * formatter and the counts go through paperDay and pass its none on, so an absent or unreadable
 * text needs no handling of its own there.
 */
#include "data/fleet/paper_days.h"

#include <glibmm/datetime.h>

#include <cstdio>
#include <string_view>

#include "base/time/iso_date_time.h"

namespace app {

namespace {

// "YYYY-MM-DD" or "YYYYMMDD": a date with no time part.
bool isDateOnly(std::string_view text) {
  // A test of shape only, which would also accept eight dashes; paperDay asks it after the text
  // has parsed as a date.
  if (text.size() != 10 && text.size() != 8) return false;
  for (char c : text)
    if (!(c >= '0' && c <= '9') && c != '-') return false;
  return true;
}

// Reads the fields in the zone the value carries, so the caller converts to the zone it wants
// first.
CalendarDay dayOf(const Glib::DateTime& t) {
  return CalendarDay{std::chrono::year(t.get_year()), std::chrono::month(static_cast<unsigned>(t.get_month())),
                     std::chrono::day(static_cast<unsigned>(t.get_day_of_month()))};
}

}  // namespace

std::optional<CalendarDay> paperDay(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto instant = parseIsoDateTime(*text);
  if (!instant) return std::nullopt;
  // A bare date reads as local midnight, whose local fields are the date itself.
  if (isDateOnly(*text)) return dayOf(*instant);
  // "2025-06-30T23:30:00-02:00" is 01:30 UTC of the next day, so its day is 1 July.
  return dayOf(instant->to_utc());
}

std::optional<std::string> formatPaperDay(const std::optional<std::string>& text) {
  const auto day = paperDay(text);
  if (!day) return std::nullopt;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02u/%02u/%d", static_cast<unsigned>(day->day()),
                static_cast<unsigned>(day->month()), static_cast<int>(day->year()));
  return std::string(buffer);
}

std::optional<int> paperDaysLeft(const std::optional<std::string>& text, CalendarDay today) {
  const auto day = paperDay(text);
  if (!day) return std::nullopt;
  // Going through sys_days makes the difference right across months: 2 July minus 29 June is 3. A
  // negative count becomes 0.
  const auto left = (std::chrono::sys_days(*day) - std::chrono::sys_days(today)).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

std::optional<int> paperDaysLeft(const std::optional<std::string>& text) { return paperDaysLeft(text, localToday()); }

CalendarDay localToday() { return dayOf(Glib::DateTime::create_now_local()); }

}  // namespace app
