#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace app {

// Gives one widget node a style of its own, above the theme: for the map components,
// whose colours are fixed by their purpose (a live pin is teal on every theme) rather
// than by the theme. The rules reach this node only, not its children.
void applyFixedStyle(Gtk::Widget& widget, const std::string& css);

// Calls `f` on every label inside `root`, `root` included: the text and the icon of a
// button are labels inside it, and a fixed colour must reach each of them.
void forEachLabel(Gtk::Widget& root, const std::function<void(Gtk::Label&)>& f);

}  // namespace app
