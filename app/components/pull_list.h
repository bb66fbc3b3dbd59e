#pragma once

#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>

namespace app {

// A vertical list (a managed widget named `name`) around `content`; pulled down past its
// top it runs `pulled`, a pull at any other edge does nothing.
Gtk::ScrolledWindow& pullList(const std::string& name, Gtk::Widget& content, std::function<void()> pulled);

// Makes `scroller` run `pulled` when it is pulled down past its top; a pull at any other edge
// does nothing. The handler lives as long as the scroller, so `pulled` may reach whatever
// owns the scroller.
void reloadWhenPulled(Gtk::ScrolledWindow& scroller, std::function<void()> pulled);

}  // namespace app
