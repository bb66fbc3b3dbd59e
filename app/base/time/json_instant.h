#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string_view>

#include "json/json.h"

namespace app {

// The "instant" reading of the plant's records: a member that is a string holding an ISO
// 8601 date-time, converted to UTC; none for anything else and for a text that does not
// parse.
std::optional<Glib::DateTime> utcInstant(const fw::Json& object, std::string_view key);

}  // namespace app
