#pragma once

#include <gtkmm/box.h>

namespace fw::ui {

// A surface in the theme's card shape holding its children in a column (or a row).
class Card : public Gtk::Box {
 public:
  explicit Card(Gtk::Orientation orientation = Gtk::ORIENTATION_VERTICAL, int spacing = 8);
};

}  // namespace fw::ui
