#pragma once

#include <gtkmm/box.h>

namespace fw::ui {

// A vertical box that is never wider than `maxWidth`: given more, it keeps to that width
// in the middle of what it was given, and its children are measured at that width.
class CentredColumn : public Gtk::Box {
 public:
  explicit CentredColumn(int maxWidth, int spacing = 0);

  int maxWidth() const { return maxWidth_; }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  int maxWidth_;
};

}  // namespace fw::ui
