#pragma once

#include <glibmm/datetime.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

// An instant as the concrete and production requests send it: ISO 8601 in UTC, the date,
// "T", the time to the millisecond and "Z" ("2026-03-14T07:00:00.000Z"); microseconds
// below the millisecond are dropped, so that no instant goes out with six fractional
// digits. Locale-free. Throws std::invalid_argument for an empty DateTime.
std::string isoUtcInstant(const Glib::DateTime& instant);

// The decimal digits of a value of 0 or more, left-padded with "0" to `width` digits;
// a longer value is written in full.
std::string zeroPadded(std::int64_t value, std::size_t width);

}  // namespace app
