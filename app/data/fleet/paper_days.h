#pragma once

#include <chrono>
#include <optional>
#include <string>

// The calendar days of papers and licences. A paper's day is the UTC calendar date of the
// server's instant; a text that is a date alone ("2025-06-30") is that day wherever the
// desktop is. "Today" for the day counts is the desktop's local date.
namespace app {

using CalendarDay = std::chrono::year_month_day;

// None for an absent text or one that is not an ISO 8601 date or date-time.
std::optional<CalendarDay> paperDay(const std::optional<std::string>& text);

// The day as "dd/mm/yyyy" (07/03/2025), none when paperDay is none.
std::optional<std::string> formatPaperDay(const std::optional<std::string>& text);

// Whole days from `today` to the paper's day, 0 for a day already past; none when
// paperDay is none.
std::optional<int> paperDaysLeft(const std::optional<std::string>& text, CalendarDay today);
// The same from the desktop's local date now.
std::optional<int> paperDaysLeft(const std::optional<std::string>& text);

// The desktop's local date now.
CalendarDay localToday();

}  // namespace app
