/*
 * Creates the labels and chip row as managed widgets, which the container they are added to then
 * owns.
 */
#include "features/admin/admin_widgets.h"

#include "components/fixed_style.h"
#include "components/ops_palette.h"

namespace app::admin_widgets {

namespace {

std::string mutedStyle() { return "* { color: " + OpsPalette::muted.css() + "; }"; }

}  // namespace

Gtk::Label& cardLine(const std::string& text, bool strong) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0.0f);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  // The two looks exclude each other: a strong line is bold in the inherited colour, any other
  // line is muted.
  applyFixedStyle(label, strong ? "* { font-weight: 700; }" : mutedStyle());
  return label;
}

Gtk::Label& wrappedText(const std::string& text, bool muted) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  if (muted) applyFixedStyle(label, mutedStyle());
  return label;
}

Gtk::FlowBox& chipFlow() {
  auto& chips = *Gtk::make_managed<Gtk::FlowBox>();
  chips.set_selection_mode(Gtk::SELECTION_NONE);
  // At most four chips share a line, so six chips take at least two lines.
  chips.set_max_children_per_line(4);
  return chips;
}

}  // namespace app::admin_widgets
