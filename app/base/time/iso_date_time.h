#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string_view>

namespace app {

// Reads an ISO 8601 date or date-time as the server and the stores write them:
//   date        YYYY-MM-DD or YYYYMMDD
//   date-time   date, then "T", "t" or a blank, then hh, hh:mm, hh:mm:ss or hhmm, hhmmss,
//               seconds optionally followed by "." or "," and a fraction (microseconds
//               kept, finer digits dropped)
//   offset      after the time, optionally after one blank: "Z", "z", +hh, +hh:mm, +hhmm
//               (or "-")
// A text without an offset is the desktop's local time (TZ, else the system's zone). Out
// of range fields (month 13, 31 April, 24:00) and any other text give none. No locale is
// involved.
std::optional<Glib::DateTime> parseIsoDateTime(std::string_view text);

}  // namespace app
