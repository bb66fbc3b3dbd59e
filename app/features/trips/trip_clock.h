#pragma once

#include <state/provider.h>

#include <chrono>
#include <functional>
#include <string>

namespace app {

// The clock that the trip screens and cards read their periods from: the system's,
// unless a test fixes it.
using TripClock = std::function<std::chrono::system_clock::time_point()>;
extern const fw::Provider<TripClock> tripClockProvider;

// `instant` in UTC as ISO 8601 with microseconds: "2026-03-05T08:15:02.123456Z".
std::string isoUtcMicros(std::chrono::system_clock::time_point instant);
// The clock's instant, and that instant less 24 hours, in that form.
std::string isoNow(const TripClock& clock);
std::string isoDaysAgo(const TripClock& clock);

}  // namespace app
