#pragma once

#include <async/task.h>
#include <glibmm/date.h>

#include <optional>

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;

  bool operator==(const TimeOfDay&) const = default;
};

// Asks for a day in a dialog over the window of `context`: a calendar opened on
// `initial`, "OK" taking the selected day only while it lies in [first, last]. None on
// cancel, Escape, a click beside it or the window going. Throws std::logic_error when
// `context` is in no window host.
// Widget names: date-dialog, date-dialog-calendar, buttons "cancel" and "ok".
fw::Task<std::optional<Glib::Date>> pickDateInDialog(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     Glib::Date initial, Glib::Date first, Glib::Date last);

// Asks for an hour and a minute (24-hour clock, no seconds) in a dialog opened on
// `initial`; none as for the day.
// Widget names: time-dialog, time-dialog-hour, time-dialog-minute, buttons "cancel" and "ok".
fw::Task<std::optional<TimeOfDay>> pickTimeInDialog(Gtk::Widget& context, fw::ProviderContainer& container,
                                                    TimeOfDay initial);

}  // namespace app
