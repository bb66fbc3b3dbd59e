#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace app {

// The texts of the trip screens that carry a unit or a time, each between the isolate
// marks so that they read left to right inside Arabic.

// A stop's length: minutes rounded (halves away from zero); under an hour "N min", from
// an hour on "H h MM" (125 minutes: "2 h 05"), the units in `language`; in Arabic one
// first-strong isolate, so that each unit stays after its number ("2 سا 05").
std::string stopDurationText(std::int64_t seconds, std::string_view language);
// A time in organisation time ("yyyy-MM-dd HH:mm"), or "—" for an empty one.
std::string orgTimeOrDash(std::string_view iso, std::string_view zone, std::string_view language);

// Logs a failed load once, the first time a view shows it: `shown` keeps the failure
// last logged by that view.
void logShownFailure(std::string_view what, const std::exception_ptr& failure, std::exception_ptr& shown);

}  // namespace app
