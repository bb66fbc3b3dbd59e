#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/dispatch/plan_rules.h"  // _ymd, the day key of a date-time from its own fields

// The text formatters of the production screens, whose exact output those screens rely
// on. Locale-free: a French desktop changes no digit or decimal point.
namespace app {

// The decimal text left-padded with "0" to two characters: 5 -> "05", 123 -> "123".
std::string _pad(std::int64_t value);

// The instant on the wall clock of `zone` (UTC for a zone the database does not know) as
// "HH:mm".
std::string _hm(const Glib::DateTime& instant, std::string_view zone);

// No decimals when whole, else exactly one, rounded halves away from zero on the exact
// value: 12 -> "12", 7.5 -> "7.5", 7.04 -> "7.0", 3.96 -> "4.0".
std::string _num(double value);

// None: "—". Under an hour: "45 min". From an hour on: "1h15". Every text but the dash
// is wrapped by _ltr.
std::string _mins(std::optional<std::int64_t> minutes);

// The text between U+2066 and U+2069, so that numbers and units keep their order inside
// right-to-left text.
std::string _ltr(std::string_view text);

// The translation of `key` in `language` with, entry after entry, every "{name}"
// replaced by the entry's text.
std::string _fill(std::string_view key, std::string_view language,
                  const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace app
