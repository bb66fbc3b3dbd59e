#pragma once

#include <glibmm/datetime.h>
#include <glibmm/timezone.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The organisation's wall clock. The backend keeps instants in UTC; people read and enter
// times on the clock of their organisation's zone, an IANA name such as
// "Africa/Algiers". A name the time-zone database does not hold, or an empty name, means
// UTC in every operation here.
//
// Date and time fields given to the operations below carry over as calendar arithmetic
// does: day 0 is the last day of the month before, month 13 is January of the next year,
// minute 60 is the next hour. Years outside 1 to 9999 throw std::out_of_range. Wall
// times in a summer-time gap or overlap are resolved as GLib resolves them.
namespace app {

// Finds the system's time-zone database once per process; later calls only return the
// first answer. Every operation below calls it first. False (logged once) when there is
// no database, in which case every zone reads as UTC.
bool ensureTimeZonesLoaded();

// The zone of that name from the database, or none (unknown name, empty name, a path or
// a POSIX rule instead of a name).
std::optional<Glib::TimeZone> orgTimeZone(std::string_view zone);

// The instant as a date-time in the zone, whose fields are the organisation's wall
// clock; in UTC for an unknown zone. Throws std::invalid_argument for an empty DateTime.
Glib::DateTime toOrgLocal(const Glib::DateTime& instant, std::string_view zone);

// The UTC instant at which that day begins (00:00) in the zone; 00:00 UTC of the date
// for an unknown zone.
Glib::DateTime orgDayStartUtc(int year, int month, int day, std::string_view zone);

// The UTC instant of that wall time in the zone; the same fields read as UTC for an
// unknown zone.
Glib::DateTime orgLocalToUtc(int year, int month, int day, int hour, int minute, std::string_view zone);

// The organisation's date at `now` (default: the current time).
std::chrono::year_month_day orgToday(std::string_view zone, std::optional<Glib::DateTime> now = std::nullopt);

// orgToday as "yyyy-MM-dd": the day that the plan, the production board and the statistics
// call today, so that the loads each counts for today are the same.
std::string orgTodayKey(std::string_view zone, std::optional<Glib::DateTime> now = std::nullopt);

// The fields of `wallClock` in the display pattern "yyyy-MM-dd HH:mm", with ASCII digits.
std::string formatDisplayPattern(const Glib::DateTime& wallClock);

// An ISO 8601 text (see parseIsoDateTime; without an offset it is desktop local time) in
// the display pattern on the organisation's wall clock, with Latin digits; the text
// unchanged when it does not parse. The pattern is numbers only, so every language reads
// it alike; `language` is taken for the callers' sake and changes nothing.
std::string formatOrg(std::string_view iso, std::string_view zone, std::string_view language);

// formatOrg between the left-to-right isolate marks U+2066 and U+2069.
std::string formatOrgIsolated(std::string_view iso, std::string_view zone, std::string_view language);

}  // namespace app
