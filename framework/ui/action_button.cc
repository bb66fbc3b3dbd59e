/*
 * Builds the button's content by hand: a centred row with an optional icon before the label, set
 * as the button's child. The kind picks the style class that gives the shape.
 */
#include "ui/action_button.h"

#include "ui/style_class.h"

namespace fw::ui {
namespace {

const char* classOf(ActionButton::Kind kind) {
  switch (kind) {
    case ActionButton::Kind::filled: return style::filled;
    case ActionButton::Kind::outlined: return style::outlined;
    case ActionButton::Kind::text: return style::textButton;
    case ActionButton::Kind::fab: return style::fab;
  }
  // Reached only by a value outside the enum, which then looks filled.
  return style::filled;
}

}  // namespace

ActionButton::ActionButton(const Glib::ustring& label, Kind kind, std::optional<char32_t> glyph)
    : kind_(kind), label_(label) {
  get_style_context()->add_class(classOf(kind));
  if (kind == Kind::text) set_relief(Gtk::RELIEF_NONE);
  content_.set_halign(Gtk::ALIGN_CENTER);
  if (glyph) {
    // Without a glyph icon_ stays empty, which is what setGlyph and glyph() test for.
    icon_.emplace(*glyph);
    content_.pack_start(*icon_, Gtk::PACK_SHRINK);
  }
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  add(content_);
  // Showing the button alone, as AlertDialog::addButton does, would not show the row inside it.
  content_.show_all();
}

}  // namespace fw::ui
