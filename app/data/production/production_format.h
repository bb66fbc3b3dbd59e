#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/time/rtl_text.h"        // isolateLeftToRight, used by every formatter below
#include "data/dispatch/plan_rules.h"  // planDayKey, the day key of a date-time from its own fields

// The text formatters of the production screens, whose exact output those screens rely
// on. Locale-free: a French desktop changes no digit or decimal point.
namespace app {

// The decimal text left-padded with "0" to two characters: 5 -> "05", 123 -> "123".
std::string padTwo(std::int64_t value);

// The instant on the wall clock of `zone` (UTC for a zone the database does not know) as
// "HH:mm".
std::string clockText(const Glib::DateTime& instant, std::string_view zone);

// No decimals when whole, else exactly one, rounded halves away from zero on the exact
// value: 12 -> "12", 7.5 -> "7.5", 7.04 -> "7.0", 3.96 -> "4.0".
std::string shortDecimal(double value);

// None: "—"; else formatDuration in `language`: "45 min", "1 h 15 min", "1 سا 15 د".
std::string durationText(std::optional<std::int64_t> minutes, std::string_view language);

// The translation of `key` in `language` with, entry after entry, every "{name}"
// replaced by the entry's text.
std::string filledText(std::string_view key, std::string_view language,
                       const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace app
