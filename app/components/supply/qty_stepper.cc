/*
 * Keeps a number within bounds and a text field in step with it. A button press changes the
 * number, rewrites the text and reports; typing passes the filter, is parsed and reports, but
 * leaves the text alone. Values set by the parent are not reported back. The flag writing_ marks
 * the text changes made by this class, so that edited() does not take them for typing.
 */
#include "components/supply/qty_stepper.h"

#include <glib.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <algorithm>

#include "data/supply/supply_numbers.h"

namespace app::supply {

namespace {

// No minus sign is let through, so a negative number cannot be typed.
bool allowedInQuantity(gunichar c) {
  return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9) || c == '.' || c == ',';
}

void giveIcon(Gtk::Button& button, char32_t glyph, const char* name) {
  button.set_name(name);
  button.add(*Gtk::make_managed<fw::ui::Icon>(glyph));
  button.set_relief(Gtk::RELIEF_NONE);
}

}  // namespace

// clamped() reads lower_ and maximum_, so both must stay declared before value_ in the class.
QtyStepper::QtyStepper(double value, Changed changed, double lower, std::optional<double> maximum, std::string unit)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4),
      changed_(std::move(changed)),
      lower_(lower),
      maximum_(maximum),
      value_(clamped(value)) {
  set_name("qty-stepper");
  giveIcon(minus_, fw::ui::lucide::minus, "qty-minus");
  giveIcon(plus_, fw::ui::lucide::plus, "qty-plus");
  field_.set_name("qty-field");
  field_.set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  field_.set_width_chars(8);
  // Figures read left to right in every language.
  field_.set_direction(Gtk::TEXT_DIR_LTR);
  // Written before the changed handler is connected, so the starting value is not reported.
  field_.set_text(formatQty(value_));
  unit_.set_name("qty-unit");
  unit_.set_text(unit);
  unit_.set_visible(!unit.empty());
  unit_.set_no_show_all(true);
  pack_start(minus_, Gtk::PACK_SHRINK);
  pack_start(field_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(unit_, Gtk::PACK_SHRINK);
  pack_start(plus_, Gtk::PACK_SHRINK);
  // The children are members: their signals go with them.
  minus_.signal_clicked().connect([this] { step(-1); });
  plus_.signal_clicked().connect([this] { step(1); });
  field_.setFilter([](const Glib::ustring&, int, const Glib::ustring& inserted) {
    Glib::ustring kept;
    // Unwanted characters are dropped one by one instead of refusing the whole insertion: pasting
    // "12 kg" leaves "12".
    for (gunichar c : inserted)
      if (allowedInQuantity(c)) kept += c;
    return kept;
  });
  field_.signal_changed().connect([this] { edited(); });
  refreshButtons();
  show_all_children();
}

// The maximum is applied last, so it wins should it lie below the lower bound.
double QtyStepper::clamped(double value) const {
  double result = std::max(value, lower_);
  if (maximum_) result = std::min(result, *maximum_);
  return result;
}

void QtyStepper::setValue(double value) {
  value_ = clamped(value);
  // Text that does not parse gives an empty optional, which differs from every number, so such
  // text is replaced too.
  if (parseQuantity(field_.get_text().raw()) != value_) {
    writing_ = true;
    field_.set_text(formatQty(value_));
    writing_ = false;
  }
  refreshButtons();
}

// The current value stays until the next step, edit or setValue(). With 8 held and a new maximum
// of 5, plus goes insensitive and one press of minus gives min(7, 5) = 5.
void QtyStepper::setMaximum(std::optional<double> maximum) {
  maximum_ = maximum;
  refreshButtons();
}

// A step may be cut short by a bound: from 4.5 with a maximum of 5, plus gives 5.
void QtyStepper::step(double by) {
  value_ = clamped(value_ + by);
  writing_ = true;
  field_.set_text(formatQty(value_));
  writing_ = false;
  refreshButtons();
  if (changed_) changed_(value_);
}

void QtyStepper::edited() {
  if (writing_) return;
  const std::optional<double> typed = parseQuantity(field_.get_text().raw());
  // The last value that parsed stays in force while the text is unreadable.
  if (!typed) return;
  value_ = clamped(*typed);
  refreshButtons();
  if (changed_) changed_(value_);
}

void QtyStepper::refreshButtons() {
  minus_.set_sensitive(value_ > lower_);
  plus_.set_sensitive(!maximum_ || value_ < *maximum_);
}

}  // namespace app::supply
