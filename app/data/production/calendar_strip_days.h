#pragma once

#include <glibmm/datetime.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The seven days of the board's calendar strip.
namespace app {

// The calendar days from three before to three after `selected`, in order: the same wall
// time on each date (not multiples of 24 hours, which skip or repeat a day across a
// summer-time change).
std::array<Glib::DateTime, 7> calendarStripDays(const Glib::DateTime& selected);

// The distinct months "yyyy-MM" of those days, in order: one or two.
std::vector<std::string> calendarStripMonths(const std::array<Glib::DateTime, 7>& days);

// The weekday abbreviations, Monday first, of "en", "fr" or "ar"; English for any other.
const std::array<std::string_view, 7>& weekdayAbbreviations(std::string_view language);

}  // namespace app
