#pragma once

#include <glibmm/datetime.h>

#include <string>

namespace app {

// An instant as the concrete and production requests send it: ISO 8601 in UTC, the date,
// "T", the time to the millisecond, three more digits when the microseconds are not a
// whole millisecond, and "Z" ("2026-03-14T07:00:00.000Z", "2026-03-14T07:00:00.000250Z").
// Locale-free. Throws std::invalid_argument for an empty DateTime.
std::string isoUtcInstant(const Glib::DateTime& instant);

}  // namespace app
