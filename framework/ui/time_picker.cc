/*
 * Asks for an hour and a minute in two spin buttons inside a modal panel. clockField() gives both
 * fields their range and two-digit display, and setTime() fills them. Confirming closes the panel
 * with the value of time(), while cancelling closes it without one.
 */
#include "ui/time_picker.h"

#include <any>

#include "ui/style_class.h"

namespace fw::ui {

namespace {

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// A field of two digits that wraps around its range.
void clockField(Gtk::SpinButton& field, const std::string& name, int last) {
  field.set_name(name);
  field.set_range(0, last);
  field.set_increments(1, 10);
  field.set_digits(0);
  field.set_numeric(true);
  // Stepping up from the last value goes back to 0, so the hour goes from 23 to 0; the other field
  // is not carried along.
  field.set_wrap(true);
  field.set_width_chars(2);
  field.set_alignment(0.5f);
  // Connected ahead of the default handling, and returning true tells GTK that the text is set.
  // Otherwise it would write 7 in place of 07.
  field.signal_output().connect(
      [&field] {
        field.set_text(twoDigits(field.get_value_as_int()));
        return true;
      },
      false);
}

}  // namespace

TimePicker::TimePicker(const std::string& key, const Glib::ustring& title, TimeOfDay initial,
                       const Glib::ustring& cancelText, const Glib::ustring& confirmText)
    : ModalLayer(style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      title_(title),
      cancel_(cancelText, ActionButton::Kind::text),
      confirm_(confirmText, ActionButton::Kind::filled) {
  set_name(key);
  title_.set_name(key + "-title");
  title_.get_style_context()->add_class(style::dialogTitle);
  title_.set_xalign(0.0f);
  clockField(hour_, key + "-hour", 23);
  clockField(minute_, key + "-minute", 59);
  // A clock reads hours then minutes from the left in every language.
  fields_.set_direction(Gtk::TEXT_DIR_LTR);
  fields_.set_halign(Gtk::ALIGN_CENTER);
  fields_.pack_start(hour_, Gtk::PACK_SHRINK);
  fields_.pack_start(colon_, Gtk::PACK_SHRINK);
  fields_.pack_start(minute_, Gtk::PACK_SHRINK);
  cancel_.set_name("cancel");
  confirm_.set_name(key + "-confirm");
  cancel_.signal_clicked().connect([this] { close(); });
  confirm_.signal_clicked().connect([this] {
    // A number typed but not yet committed is only text in the field. update() turns it into the
    // value that time() reads.
    hour_.update();
    minute_.update();
    // The result travels as a std::any holding a TimeOfDay, so the receiver has to cast to exactly
    // that type.
    close(std::any(time()));
  });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(confirm_, Gtk::PACK_SHRINK);
  body().set_spacing(16);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(fields_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  setTime(initial);
  show_all_children();
  focusPanel();
}

TimeOfDay TimePicker::time() const { return TimeOfDay{hour_.get_value_as_int(), minute_.get_value_as_int()}; }

// The fields clamp to their ranges: an hour of 25 is stored as 23, and time() then returns 23.
void TimePicker::setTime(TimeOfDay time) {
  hour_.set_value(time.hour);
  minute_.set_value(time.minute);
}

std::string TimePicker::text(TimeOfDay time) { return twoDigits(time.hour) + ":" + twoDigits(time.minute); }

}  // namespace fw::ui
