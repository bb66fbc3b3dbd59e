#pragma once

#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>

namespace app::supply {

// A vertical list (a managed widget named `name`) around `content` that runs `refresh`
// once per pull past its top edge, by pointer, touchpad or touch (GTK's edge overshoot),
// and once per F5 while the focus is inside it. A pull counts once: further overshoots of
// the same gesture are ignored until the list moves, the gesture ends or the user scrolls
// down. The list itself stays as it is while the action runs.
Gtk::ScrolledWindow& refreshList(const std::string& name, Gtk::Widget& content, std::function<void()> refresh);

// Runs `refresh` on F5 pressed while the focus is inside `widget` (the widget itself
// included). The handler lives as long as the widget.
void refreshOnF5(Gtk::Widget& widget, std::function<void()> refresh);

}  // namespace app::supply
