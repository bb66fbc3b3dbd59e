#pragma once

#include <gtkmm/menubutton.h>

namespace fw::ui {

// A menu button's tooltip stays quiet while its menu is open: the pointer still rests on
// the button then, and GTK would show the tooltip again over the menu's first entries.
// The tooltip text is kept and comes back when the menu closes.
void quietTooltipWhileOpen(Gtk::MenuButton& button);

}  // namespace fw::ui
