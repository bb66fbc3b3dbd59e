#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/spinbutton.h>

#include <string>

#include "ui/action_button.h"
#include "ui/modal_layer.h"

namespace fw::ui {

// An hour and minute on a 24-hour clock.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;

  bool operator==(const TimeOfDay&) const = default;
};

// A dialog that asks for a time of day on a 24-hour clock: the hour and the minute in
// two fields of two digits, laid out left to right in every language. The confirm button
// closes it with the TimeOfDay shown; cancel, Escape or a click beside it close it with
// nothing. Widget names: <key>, <key>-title, <key>-hour, <key>-minute, cancel,
// <key>-confirm.
class TimePicker : public ModalLayer {
 public:
  TimePicker(const std::string& key, const Glib::ustring& title, TimeOfDay initial, const Glib::ustring& cancelText,
             const Glib::ustring& confirmText);

  TimeOfDay time() const;
  void setTime(TimeOfDay time);

  // "07:05".
  static std::string text(TimeOfDay time);

 private:
  Gtk::Label title_;
  Gtk::Box fields_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::SpinButton hour_;
  Gtk::Label colon_{":"};
  Gtk::SpinButton minute_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  ActionButton cancel_;
  ActionButton confirm_;
};

}  // namespace fw::ui
