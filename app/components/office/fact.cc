/*
 * Lays out a caption and its value either side by side or stacked, depending on the width that
 * width_ reports. The constructor sets up the look once; layOut() then changes just the
 * orientation, spacing and caption size, so the same two labels serve both forms.
 */
#include "components/office/fact.h"

#include "components/fixed_style.h"

namespace app::office {

Fact::Fact(const std::string& label, const std::string& value, bool emphasis)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2), label_(label), value_(value), width_(*this, [this](int width) {
        layOut(width);
      }) {
  set_name("fact");
  set_margin_top(4);
  set_margin_bottom(4);
  label_.set_name("fact-label");
  label_.set_xalign(0);
  label_.set_yalign(0);
  label_.set_line_wrap(true);
  applyFixedStyle(label_, "label { color: #6B7280; }");
  value_.set_name("fact-value");
  value_.set_xalign(0);
  value_.set_line_wrap(true);
  value_.set_selectable(true);
  applyFixedStyle(value_, emphasis ? "label { font-weight: 800; }" : "label { font-weight: 600; }");
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(value_, Gtk::PACK_EXPAND_WIDGET);
  label_.show();
  value_.show();
  // Applies the current width at once, so the first form does not wait for a width change.
  layOut(width_.width());
}

void Fact::layOut(int width) {
  if (width >= kFactBesideFrom) {
    set_orientation(Gtk::ORIENTATION_HORIZONTAL);
    set_spacing(0);
    label_.set_size_request(170, -1);
    label_.set_max_width_chars(1);  // wraps inside its column rather than widen it
  } else {
    set_orientation(Gtk::ORIENTATION_VERTICAL);
    set_spacing(2);
    // Both -1 values lift the limits of the side-by-side form, which would otherwise keep the
    // caption narrow when stacked.
    label_.set_size_request(-1, -1);
    label_.set_max_width_chars(-1);
  }
}

}  // namespace app::office
