/*
 * Wraps an Icon member in a relief-free button; the constructor goes through setTooltip, so
 * tooltip and accessible name start out equal.
 */
#include "ui/icon_button.h"

#include "ui/style_class.h"

namespace fw::ui {

IconButton::IconButton(char32_t glyph, const Glib::ustring& tooltip) : icon_(glyph) {
  get_style_context()->add_class(style::iconButton);
  set_relief(Gtk::RELIEF_NONE);
  add(icon_);
  icon_.show();
  setTooltip(tooltip);
}

void IconButton::setTooltip(const Glib::ustring& tooltip) {
  set_tooltip_text(tooltip);
  get_accessible()->set_name(tooltip);
}

}  // namespace fw::ui
