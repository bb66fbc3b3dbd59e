#pragma once

#include <glibmm/datetime.h>

#include <string>
#include <string_view>

namespace app {

// The day of `day` in the language's medium form with its abbreviated weekday and month
// and Latin digits: "Tue, Mar 5" (en), "mar. 5 mars" (fr), "الثلاثاء، 5 مارس" (ar; any
// other code reads as English). Its own tables: the process locale plays no part.
std::string mediumDate(const Glib::DateTime& day, std::string_view language);

// The abbreviated name of a day of the week as GLib numbers them (1 Monday to 7 Sunday)
// in the language of mediumDate: "Tue", "mar.", "الثلاثاء".
std::string_view shortWeekdayName(int dayOfWeek, std::string_view language);

}  // namespace app
