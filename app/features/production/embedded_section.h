#pragma once

#include <gtkmm/bin.h>

namespace app {

// The marker that tells a production screen it is shown inside the planning home's
// tabs: a plain container around the screen. It carries no data; replacing it rebuilds
// nobody.
class EmbeddedSection : public Gtk::Bin {
 public:
  EmbeddedSection();

  // Whether an EmbeddedSection stands above `widget` (the widget itself included).
  static bool of(const Gtk::Widget& widget);
};

}  // namespace app
