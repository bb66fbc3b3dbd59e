#pragma once

#include <gtkmm/label.h>

#include <string>

namespace fw::ui {

// A small count in the alert colour. Hidden at zero or below; above 99 it reads "99+".
// The figures always run left to right, also inside right-to-left layouts.
class Badge : public Gtk::Label {
 public:
  Badge();

  void setCount(int count);
  int count() const { return count_; }

  // The text shown for `count`: empty for zero or below, the number up to 99, else "99+".
  static std::string textFor(int count);

 private:
  int count_ = 0;
};

}  // namespace fw::ui
