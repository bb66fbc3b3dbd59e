#include "ui/release_child.h"

#include "async/main_loop.h"

namespace fw::ui {

void releaseChild(Gtk::Container& parent, Gtk::Widget& child) {
  parent.remove(child);
  // gtkmm holds its own reference on a managed widget taken out of its container, which
  // only deleting the widget gives up (destroying it is not enough).
  postToMain([widget = &child] {
    if (!widget->get_parent()) delete widget;
  });
}

void releaseChildren(Gtk::Container& parent) {
  for (Gtk::Widget* child : parent.get_children()) releaseChild(parent, *child);
}

}  // namespace fw::ui
