#pragma once

#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <ui/date_picker.h>
#include <ui/icon.h>
#include <ui/icon_button.h>

#include <functional>
#include <optional>
#include <string>

namespace app::office {

// A day of an office form: the label and the day as "05/03/2025", or "—" without one.
// Pressing it opens the calendar on the day (today when none), from 1 January of this
// year − 5 to 1 January of this year + 5; a picked day goes to `onChanged`, closing the
// calendar changes nothing. At its end a clear button ("Clear", giving none) while a
// clearable field holds a day, else the calendar sign. Widget names: <key> and the
// picker's own (<key>-button, <key>-value, <key>-calendar), <key>-clear,
// <key>-calendar-sign.
class DateField : public Gtk::Box {
 public:
  DateField(const std::string& key, const std::string& language, const std::string& label,
            std::optional<Glib::Date> value, std::function<void(std::optional<Glib::Date>)> onChanged,
            bool clearable = false);

  void setValue(std::optional<Glib::Date> value);
  std::optional<Glib::Date> value() const { return value_; }
  fw::ui::DatePicker& picker() { return picker_; }

  // The days the calendar offers in `year`: 1 January of year − 5 to 1 January of year + 5.
  static std::pair<Glib::Date, Glib::Date> rangeFor(int year);

 private:
  void showValue();

  std::optional<Glib::Date> value_;
  std::function<void(std::optional<Glib::Date>)> onChanged_;
  bool clearable_;
  fw::ui::DatePicker picker_;
  fw::ui::IconButton clear_;
  fw::ui::Icon sign_;
};

}  // namespace app::office
