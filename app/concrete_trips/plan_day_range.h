#pragma once

#include <glibmm/date.h>

namespace app {

// The days the concrete order screen and its sheets offer: 30 days before `today` to
// 365 days after it.
inline Glib::Date planFirstDay(const Glib::Date& today) { return Glib::Date(today).subtract_days(30); }
inline Glib::Date planLastDay(const Glib::Date& today) { return Glib::Date(today).add_days(365); }

}  // namespace app
