#pragma once

#include <gtkmm/scrolledwindow.h>

#include "ui/modal_layer.h"

namespace fw::ui {

// A modal panel rising from the bottom of the window, as tall as its content and never
// taller than the window (its content scrolls then).
class BottomSheet : public ModalLayer {
 public:
  BottomSheet();

  // `content` is a managed widget; it goes with the sheet. It is shown with its children.
  void setContent(Gtk::Widget& content);

 private:
  Gtk::ScrolledWindow scroller_;
};

}  // namespace fw::ui
