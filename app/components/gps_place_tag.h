#pragma once

#include <gtkmm/label.h>

#include <string>

namespace app {

// The small teal "GPS" tag set after a place that a machine's tracker gave.
class GpsPlaceTag : public Gtk::Label {
 public:
  explicit GpsPlaceTag(const std::string& name);
};

}  // namespace app
