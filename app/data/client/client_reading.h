#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

// The portal's reading rules, stricter than the reports' ones: a text is only a non-empty
// string; an identifier is any present value's text form; a number only a JSON number
// (a text "12" is no number); a counter a JSON number truncated, and a counter that is
// neither a number nor null fails the whole reading with fw::FormatError; a time an ISO
// 8601 string taken to UTC; a nested object only an object and a list only a list.
namespace app::client_read {

// The member when it is a string of at least one character.
std::optional<std::string> text(const fw::Json& object, std::string_view key);
// text, else `fallback`.
std::string text(const fw::Json& object, std::string_view key, std::string fallback);
// The member's text form whatever its kind ("12" for 12); "" when absent or null.
std::string identifier(const fw::Json& object, std::string_view key);
// Any JSON number as a real; none for anything else.
std::optional<double> number(const fw::Json& object, std::string_view key);
// A JSON number truncated toward zero; none when absent or null; fw::FormatError for any
// other kind ("3" included).
std::optional<std::int64_t> counter(const fw::Json& object, std::string_view key);
// A string that parses as an ISO 8601 date-time, in UTC; none for anything else.
std::optional<Glib::DateTime> time(const fw::Json& object, std::string_view key);
// The member when it is an object, else nullptr.
const fw::Json* object(const fw::Json& value, std::string_view key);
// The member when it is a list, else nullptr.
const fw::Json* list(const fw::Json& value, std::string_view key);
// The member when it is an object; fw::FormatError("<key> missing from the answer") for
// anything else.
const fw::Json& requiredObject(const fw::Json& value, std::string_view key);

}  // namespace app::client_read
