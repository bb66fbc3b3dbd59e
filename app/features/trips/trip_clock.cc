/*
 * Supplies the system clock through a provider that can be replaced, and writes instants as UTC
 * text of even width. The two period functions call the clock they are given and leave the format
 * to isoUtcMicros().
 */
#include "features/trips/trip_clock.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace app {

const fw::Provider<TripClock> tripClockProvider([](fw::Ref&) -> TripClock {
  return [] { return std::chrono::system_clock::now(); };
});

std::string isoUtcMicros(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  const auto micros = duration_cast<microseconds>(instant.time_since_epoch()).count();
  // Rounds down before 1970 too, so the fraction stays within 0 to 999999: -1 microsecond gives
  // second -1 and fraction 999999.
  const long long seconds = micros >= 0 ? micros / 1000000 : (micros - 999999) / 1000000;
  const long long fraction = micros - seconds * 1000000;
  const auto whole = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&whole, &utc);
  std::ostringstream out;
  // Keeps a global locale from grouping digits, as in "2,026".
  out.imbue(std::locale::classic());
  out << std::setfill('0') << std::setw(4) << utc.tm_year + 1900 << '-' << std::setw(2) << utc.tm_mon + 1 << '-'
      << std::setw(2) << utc.tm_mday << 'T' << std::setw(2) << utc.tm_hour << ':' << std::setw(2) << utc.tm_min << ':'
      << std::setw(2) << utc.tm_sec << '.' << std::setw(6) << fraction << 'Z';
  return out.str();
}

std::string isoNow(const TripClock& clock) { return isoUtcMicros(clock()); }

std::string isoDaysAgo(const TripClock& clock) { return isoUtcMicros(clock() - std::chrono::hours(24)); }

}  // namespace app
