#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace fw::ui {

// The first widget in `root`'s tree (root included, depth first, internal children too)
// whose name is `name`; null when there is none. Names are the components' stable keys.
Gtk::Widget* findWidget(Gtk::Widget& root, const std::string& name);

// The same, cast to the expected type; null when absent or of another type.
template <class T>
T* findWidgetAs(Gtk::Widget& root, const std::string& name) {
  return dynamic_cast<T*>(findWidget(root, name));
}

}  // namespace fw::ui
