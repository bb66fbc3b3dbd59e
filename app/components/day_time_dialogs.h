#pragma once

#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/spinbutton.h>
#include <ui/action_button.h>
#include <ui/day_grid.h>
#include <ui/modal_layer.h>

#include <optional>
#include <string>

namespace app {

// A day asked in a dialog: a month grid in the application's language starting on
// `start`, where only days from `first` to `last` can be pressed; a press marks a day, "OK"
// (or a second press on the marked day) closes it with that day (a Glib::Date); "Cancel",
// Escape or a click beside it close it with nothing. Opened for typing, it shows a text
// field holding the start day ("yyyy-mm-dd") in place of the grid, one switch away from
// it; "OK" then takes the typed day when it reads and lies in the range, and otherwise
// says which range is allowed. Widget names: day-dialog, day-dialog-calendar (the DayGrid),
// day-dialog-entry, day-dialog-entry-error, day-dialog-mode, day-dialog-cancel, day-dialog-ok.
class DayDialog : public fw::ui::ModalLayer {
 public:
  enum class Entry { calendar, typing };

  DayDialog(const std::string& language, const std::string& title, const Glib::Date& start, const Glib::Date& first,
            const Glib::Date& last, Entry entry = Entry::calendar);

  fw::ui::DayGrid& dayGrid() { return grid_; }
  // The shown day when it may be taken.
  std::optional<Glib::Date> day() const;
  void selectDay(const Glib::Date& day);
  bool typing() const { return typing_; }
  // A day written "yyyy-mm-dd" (blanks around it ignored), or none.
  static std::optional<Glib::Date> readTypedDay(const std::string& text);

 private:
  void onPressed(const Glib::Date& day);
  void showTyping(bool typing);
  void confirm();

  std::string language_;
  Glib::Date first_;
  Glib::Date last_;
  bool typing_ = false;
  Gtk::Label title_;
  fw::ui::DayGrid grid_;
  Gtk::Entry entry_;
  Gtk::Label entryError_;
  Gtk::Button mode_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton ok_;
};

// Today on the desktop's own calendar, for the pickers that open on it.
Glib::Date localCalendarToday();

// Opens a DayDialog named `name` over the window of `context` and gives the day taken;
// none when it closed without one, or at once when `context` is in no window host.
fw::Task<std::optional<Glib::Date>> askDay(Gtk::Widget* context, std::string name, std::string language,
                                           std::string title, Glib::Date start, Glib::Date first, Glib::Date last,
                                           DayDialog::Entry entry = DayDialog::Entry::calendar);

// An hour and minute asked in a dialog, 24-hour clock, no seconds, starting on the given
// ones; "OK" closes it with the minutes since midnight (an int). Widget names:
// time-dialog, time-dialog-hour, time-dialog-minute, time-dialog-cancel, time-dialog-ok.
class TimeOfDayDialog : public fw::ui::ModalLayer {
 public:
  TimeOfDayDialog(const std::string& language, const std::string& title, int hour, int minute);

  void setTime(int hour, int minute);

 private:
  Gtk::Label title_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::SpinButton hour_;
  Gtk::Label colon_{":"};
  Gtk::SpinButton minute_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton ok_;
};

}  // namespace app
