#pragma once

#include <gtkmm/box.h>

namespace app {

// A vertical box drawn in a window of its own, so that its rows are placed in that window
// and not in the window of the list around it. When a row above the group grows or
// shrinks, the group moves as one window: its rows keep their places in it and are not
// placed again, which in a long list below the row is every row made.
class RowGroup : public Gtk::Box {
 public:
  explicit RowGroup(int spacing);

 protected:
  void on_realize() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
};

}  // namespace app
