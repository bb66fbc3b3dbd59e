#pragma once

#include <glibmm/date.h>
#include <glibmm/datetime.h>

#include <optional>
#include <string>

namespace app {

// The days the concrete order screen and its sheets offer: 30 days before `today` to
// 365 days after it.
inline Glib::Date planFirstDay(const Glib::Date& today) { return Glib::Date(today).subtract_days(30); }
inline Glib::Date planLastDay(const Glib::Date& today) { return Glib::Date(today).add_days(365); }

// The calendar day of a date-time, from its own fields.
Glib::Date dayOfDateTime(const Glib::DateTime& dateTime);

// The day of a "yyyy-MM-dd" text or of a date-time on it; none for anything else.
std::optional<Glib::Date> planDayOf(const std::string& text);

// The plan day `days` calendar days from `day` ("yyyy-MM-dd"), never a count of hours;
// none when `day` does not parse.
std::optional<std::string> shiftPlanDay(const std::string& day, int days);

}  // namespace app
