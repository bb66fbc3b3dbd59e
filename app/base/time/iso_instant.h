#pragma once

#include <state/provider.h>

#include <chrono>
#include <functional>
#include <string>

namespace app {

// The clock that screens read "now" from: the system's, unless a test fixes it.
using InstantClock = std::function<std::chrono::system_clock::time_point()>;
extern const fw::Provider<InstantClock> instantClockProvider;

// `instant` in UTC as ISO 8601: milliseconds always, microseconds only when they are not
// zero, then "Z" ("2026-03-05T08:15:02.123456Z", "2026-02-28T00:30:00.000Z"). No locale.
std::string isoInstant(std::chrono::system_clock::time_point instant);

// The clock's instant in that form; an empty clock is the system's.
std::string isoNow(const InstantClock& clock = {});
// The clock's instant less `days` whole days of 86,400 s, in that form.
std::string isoDaysAgo(int days = 1, const InstantClock& clock = {});

}  // namespace app
