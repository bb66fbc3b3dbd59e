/*
 * Writes system-clock instants as UTC text. isoNow and isoDaysAgo take their instant from nowOf,
 * which falls back to the system clock, and leave the formatting to isoInstant.
 */
#include "base/time/iso_instant.h"

#include <cstdio>
#include <ctime>

namespace app {

namespace {

std::chrono::system_clock::time_point nowOf(const InstantClock& clock) {
  return clock ? clock() : std::chrono::system_clock::now();
}

}  // namespace

const fw::Provider<InstantClock> instantClockProvider([](fw::Ref&) -> InstantClock {
  return [] { return std::chrono::system_clock::now(); };
});

std::string isoInstant(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  const sys_time<microseconds> micros = time_point_cast<microseconds>(instant);
  // floor rounds towards the past, so the time of day is not negative before 1970: one second
  // before the epoch becomes 1969-12-31 and 23:59:59.
  const sys_days day = floor<days>(micros);
  const year_month_day date{day};
  const hh_mm_ss<microseconds> time{micros - day};
  // 123000 divides by 1000 and is written ".123"; 123456 does not and is written ".123456".
  const long long fraction = time.subseconds().count();
  char text[40];
  const int year = static_cast<int>(date.year());
  const unsigned month = static_cast<unsigned>(date.month());
  const unsigned dayOfMonth = static_cast<unsigned>(date.day());
  const long hours = time.hours().count();
  const long minutes = time.minutes().count();
  const long long seconds = time.seconds().count();
  // Integers only: no locale reaches these digits.
  if (fraction % 1000 == 0)
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lld.%03lldZ", year, month, dayOfMonth, hours,
                  minutes, seconds, fraction / 1000);
  else
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lld.%06lldZ", year, month, dayOfMonth, hours,
                  minutes, seconds, fraction);
  return text;
}

std::string isoNow(const InstantClock& clock) { return isoInstant(nowOf(clock)); }

std::string isoDaysAgo(int days, const InstantClock& clock) {
  // Fixed 24-hour steps keep the UTC time of day.
  return isoInstant(nowOf(clock) - std::chrono::hours(24) * days);
}

}  // namespace app
