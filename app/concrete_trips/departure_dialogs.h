#pragma once

#include <glibmm/date.h>
#include <gtkmm/calendar.h>
#include <gtkmm/label.h>
#include <gtkmm/spinbutton.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>

#include <optional>
#include <string>

namespace app {

// The day of a departure: a calendar starting on `start`, whose "OK" closes it with the
// shown day (a Glib::Date), enabled only while that day lies from `first` to `last`; "Cancel", Escape or a click beside
// it close it with nothing. Widget names: departure-day-dialog, departure-day-calendar, departure-day-cancel,
// departure-day-ok.
class DepartureDayDialog : public fw::ui::ModalLayer {
 public:
  DepartureDayDialog(const std::string& language, const std::string& title, const Glib::Date& start,
                     const Glib::Date& first, const Glib::Date& last);

  // 30 days before `today` to 365 days after it, as the concrete date pickers offer.
  static Glib::Date firstDay(const Glib::Date& today) { return Glib::Date(today).subtract_days(30); }
  static Glib::Date lastDay(const Glib::Date& today) { return Glib::Date(today).add_days(365); }

  Gtk::Calendar& calendar() { return calendar_; }
  // The shown day when it may be taken.
  std::optional<Glib::Date> day() const;
  void selectDay(const Glib::Date& day);

 private:
  void onDayChanged();

  Glib::Date first_;
  Glib::Date last_;
  Gtk::Label title_;
  Gtk::Calendar calendar_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton ok_;
};

// The hour and minute of a departure, 24-hour clock, starting on the given ones; "OK"
// closes it with the minutes since midnight (an int). Widget names:
// departure-time-dialog, departure-time-hour, departure-time-minute,
// departure-time-cancel, departure-time-ok.
class DepartureTimeDialog : public fw::ui::ModalLayer {
 public:
  DepartureTimeDialog(const std::string& language, int hour, int minute);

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
