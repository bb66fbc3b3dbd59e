#pragma once

#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>

namespace app {

// A vertical list (a managed widget named `name`) around `content`; pulled down past its
// top it runs `pulled`, a pull at any other edge does nothing.
Gtk::ScrolledWindow& pullList(const std::string& name, Gtk::Widget& content, std::function<void()> pulled);

}  // namespace app
