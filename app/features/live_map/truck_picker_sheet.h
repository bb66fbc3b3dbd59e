#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <vector>

#include "features/live_map/live_map_model.h"

namespace app {

// The sheet for trucks drawn on top of each other: a drag handle, the title "Several
// trucks here. Which one?" and one row per truck in the given order, each with its type's
// icon (grey when stale, dark blue otherwise), its label in bold and its status pill. The
// sheet is at most 60 % of `windowHeight` high and scrolls beyond. A tap on a row closes
// the sheet it is in with the truck's id (a std::string). Widget names: truck-picker,
// truck-picker-title, picker-row-<id>.
class TruckPickerSheet : public Gtk::ScrolledWindow {
 public:
  static constexpr double kHeightShare = 0.6;

  TruckPickerSheet(const std::vector<LocatedTruck>& entries, const std::string& language, int windowHeight);

 private:
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 8};
};

}  // namespace app
