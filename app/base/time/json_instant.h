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

}  // namespace app
