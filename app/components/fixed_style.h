#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace app {

// Gives one widget node a style of its own, above the theme: for the map components,
// whose colours are fixed by their purpose (a live pin is teal on every theme) rather
// than by the theme. The rules reach this node only, not its children.
void applyFixedStyle(Gtk::Widget& widget, const std::string& css);

}  // namespace app
