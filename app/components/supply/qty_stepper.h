#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <ui/filtered_entry.h>

#include <functional>
#include <optional>
#include <string>

namespace app::supply {

// A quantity with a minus button, a number field with the unit as its suffix, and a plus
// button. The field takes only digits (ASCII, Arabic-Indic and Extended Arabic-Indic), "."
// and ","; each edit that reads as a number (parseQuantity) reports it clamped to the
// bounds, while the field keeps the text as typed; an edit that does not read reports
// nothing. The buttons step by 1 within the bounds and write the new value.
// Widget names: qty-stepper, qty-minus, qty-field, qty-unit, qty-plus.
class QtyStepper : public Gtk::Box {
 public:
  using Changed = std::function<void(double)>;

  QtyStepper(double value, Changed changed, double lower = 0, std::optional<double> maximum = std::nullopt,
             std::string unit = {});

  // What the parent passes on a rebuild: the field turns to the value unless its text
  // already reads as that value ("1,50" typed for 1.5 stays as typed).
  void setValue(double value);
  void setMaximum(std::optional<double> maximum);

  double value() const { return value_; }
  Gtk::Entry& field() { return field_; }
  Gtk::Button& minus() { return minus_; }
  Gtk::Button& plus() { return plus_; }

 private:
  double clamped(double value) const;
  void step(double by);
  void edited();
  void refreshButtons();

  Changed changed_;
  double lower_;
  std::optional<double> maximum_;
  double value_;
  Gtk::Button minus_;
  fw::ui::FilteredEntry field_;
  Gtk::Label unit_;
  Gtk::Button plus_;
  bool writing_ = false;
};

}  // namespace app::supply
