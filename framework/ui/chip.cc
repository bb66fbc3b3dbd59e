/*
 * A toggle button whose child is a row: an icon, if a glyph is given, then the label.
 */
#include "ui/chip.h"

#include "ui/style_class.h"

namespace fw::ui {

Chip::Chip(const Glib::ustring& label, std::optional<char32_t> glyph) : label_(label) {
  get_style_context()->add_class(style::chip);
  if (glyph) {
    icon_.emplace(*glyph);
    content_.pack_start(*icon_, Gtk::PACK_SHRINK);
  }
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  add(content_);
  content_.show_all();
}

}  // namespace fw::ui
