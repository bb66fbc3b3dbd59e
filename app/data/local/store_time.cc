/*
 * Reads the wall clock as epoch milliseconds and formats such a value as UTC text.
 */
#include "data/local/store_time.h"

#include <chrono>
#include <cstdio>

namespace app {

// The system clock can be set back, so later calls may return smaller values.
std::int64_t storeNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string isoUtcText(std::int64_t msSinceEpoch) {
  using namespace std::chrono;
  const sys_time<milliseconds> instant{milliseconds(msSinceEpoch)};
  // Rounds down, not towards zero, so the time of day is never negative: -1 gives
  // 1969-12-31T23:59:59.999Z.
  const sys_days day = floor<days>(instant);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{instant - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

}  // namespace app
