/*
 * Listens to the button's toggled signal and switches has-tooltip off while it is active, skipping
 * buttons without text.
 */
#include "ui/menu_tooltip.h"

namespace fw::ui {

void quietTooltipWhileOpen(Gtk::MenuButton& button) {
  Gtk::MenuButton* self = &button;
  button.signal_toggled().connect([self] {
    const bool open = self->get_active();
    if (self->get_tooltip_text().empty()) return;
    self->set_has_tooltip(!open);
    self->trigger_tooltip_query();
  });
}

}  // namespace fw::ui
