#pragma once

#include <gtkmm/box.h>

namespace app {

// A box that shows one view at a time. The old view may be the one whose handler asked
// for the new one, so it stays alive, off screen, until that handler has returned; then a
// managed one is deleted unless it shows again.
class ViewSlot : public Gtk::Box {
 public:
  ViewSlot() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {}

  // `view` is a managed widget, or one its owner keeps (and may show again later).
  void display(Gtk::Widget& view, bool expand = true);
  void clear();
};

}  // namespace app
