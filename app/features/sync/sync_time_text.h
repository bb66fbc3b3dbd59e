#pragma once

#include <glibmm/datetime.h>

#include <string>
#include <string_view>

// The synchronisation texts' clock and calendar forms, with Latin digits and tables of
// their own: the process locale plays no part.
namespace app {

// Hour and minute on the 24-hour clock: "14:05".
std::string hourMinuteText(const Glib::DateTime& time);

// The abbreviated date with its year, then the hour and minute: "Dec 31, 2026 14:05"
// (en), "31 déc. 2026 14:05" (fr), "31 ديسمبر 2026 14:05" (ar; any other code reads as
// English).
std::string dateHourMinuteText(const Glib::DateTime& time, std::string_view language);

}  // namespace app
