/*
 * Stacks a label over a value; the constructor's value and later ones both go through setValue(),
 * which picks the text or the dash.
 */
#include "components/ops_field.h"

#include "components/fixed_style.h"
#include "components/ops_palette.h"
#include "text/trimmed_text.h"

namespace app {

namespace {
constexpr char kNoValue[] = "—";
}

OpsField::OpsField(const Glib::ustring& label, const std::optional<std::string>& value)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2), label_(label) {
  set_name(kKey);
  set_margin_top(6);
  set_margin_bottom(6);
  label_.set_name("ops-field-label");
  value_.set_name("ops-field-value");
  for (auto* part : {&label_, &value_}) {
    part->set_xalign(0.0f);
    part->set_line_wrap(true);
    // Lets a word too long for the line, such as a long number, break inside instead of widening
    // the field.
    part->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  }
  value_.set_selectable(true);
  applyFixedStyle(label_, "* { color: " + OpsPalette::muted.css() + "; font-size: 12px; }");
  applyFixedStyle(value_, "* { color: " + OpsPalette::title.css() + "; font-size: 15px; }");
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(value_, Gtk::PACK_SHRINK);
  show_all_children();
  setValue(value);
}

void OpsField::setValue(const std::optional<std::string>& value) {
  // Trimming only serves the test: " 12 " is shown with its blanks, while "  " reads as the dash.
  const bool blank = !value || fw::trimmedText(*value).empty();
  value_.set_text(blank ? Glib::ustring(kNoValue) : Glib::ustring(*value));
}

}  // namespace app
