#pragma once

#include <gtkmm/label.h>

namespace app {

// A compact chip shrunk to its text, with 6 pixels of space above it. Widget name:
// status-chip.
class StatusChip : public Gtk::Label {
 public:
  explicit StatusChip(const Glib::ustring& label);
};

}  // namespace app
