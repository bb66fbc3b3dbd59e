#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string_view>

#include "base/time/json_instant.h"
#include "json/json.h"

namespace app {

// The time readers of the records, beside the JSON member readers because they read
// through parseIsoDateTime: a member that is a string holding an ISO 8601 date or
// date-time (a text without an offset is the desktop's local time); none for anything
// else, a number included, and for a text that does not parse.
// The instant converted to UTC.
std::optional<Glib::DateTime> utcInstant(const fw::Json& object, std::string_view key);
// The instant in the desktop's local time zone.
std::optional<Glib::DateTime> localInstant(const fw::Json& object, std::string_view key);
// The same for a value (what `member` or `firstMember` found: nullptr reads as absent).
std::optional<Glib::DateTime> localInstantOf(const fw::Json* value);
// The text form of any present value, a number included, read as an instant in UTC; none
// for nullptr, null and a text that does not parse: for the answers that may send a date
// as digits.
std::optional<Glib::DateTime> utcInstantOfText(const fw::Json* value);

}  // namespace app
