#pragma once

#include <gtkmm/label.h>

#include <string>

namespace app {

// A position as "latitude, longitude" with exactly five decimals each, whatever the
// desktop's locale, in a monospace font and always laid out left to right.
class MonoCoords : public Gtk::Label {
 public:
  MonoCoords(double latitude, double longitude);

  static std::string textOf(double latitude, double longitude);
};

}  // namespace app
