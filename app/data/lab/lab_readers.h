#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

// The eight readings of the lab's records. Every member of a lab record is read by one of
// them, and none of them fails: a member that is missing or of the wrong kind takes the
// reading's default.
namespace app::lab {

// The member when it is a JSON object, else an empty object.
fw::Json object(const fw::Json& value, std::string_view key);
// The JSON objects of a list member, in order; anything but a list gives none.
std::vector<fw::Json> objects(const fw::Json& value, std::string_view key);
// The text form of the member (the number 12 gives "12"); `fallback` when missing or null.
std::string text(const fw::Json& value, std::string_view key, std::string fallback = {});
// The member when it is a JSON string of at least one character; none otherwise.
std::optional<std::string> optionalText(const fw::Json& value, std::string_view key);
// A JSON number cut toward zero (150.9 gives 150), or a text holding a whole number
// ("150" gives 150, "150.9" none); none for anything else.
std::optional<std::int64_t> integer(const fw::Json& value, std::string_view key);
// A JSON number, or a text holding a decimal number with a point ("28.4"; "28,4" is none).
std::optional<double> real(const fw::Json& value, std::string_view key);
// A text holding an ISO 8601 date and time, in UTC; a text without offset is the
// desktop's local time. None for anything else, a number included.
std::optional<Glib::DateTime> time(const fw::Json& value, std::string_view key);
// True only for the JSON value true.
bool truth(const fw::Json& value, std::string_view key);

}  // namespace app::lab
