// The HTTP date and "retry-after" readers over any text: a delay is always within
// 0..3600 s, a date read back in IMF-fixdate form reads as the same time.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "data/sync/backoff.h"
#include "fuzz_input.h"

namespace {

// The IMF-fixdate of a time, as a server writes it.
std::string fixdate(std::chrono::sys_seconds at) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto day = std::chrono::floor<std::chrono::days>(at);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss time(at - day);
  const std::chrono::weekday weekday(day);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT", days[weekday.c_encoding()],
                static_cast<unsigned>(date.day()), months[static_cast<unsigned>(date.month()) - 1],
                static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::textOf(data, size);
  const auto now = std::chrono::sys_seconds(std::chrono::seconds(1767225600));  // 2026-01-01
  const auto delay = app::parseRetryAfter(text, now);
  fuzzing::require(!delay || (*delay >= std::chrono::milliseconds(0) && *delay <= std::chrono::seconds(3600)),
                   "a delay is within 0..3600 s");
  if (const auto date = app::parseHttpDate(text)) {
    const auto year =
        static_cast<int>(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(*date)).year());
    if (year >= 0 && year <= 9999)
      fuzzing::require(app::parseHttpDate(fixdate(*date)) == date, "a date written back reads as the same time");
  }
  return 0;
}
