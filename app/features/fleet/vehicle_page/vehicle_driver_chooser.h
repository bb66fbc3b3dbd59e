#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/fleet/driver.h"

namespace app {

// Whether a driver answers a search: an empty search (once trimmed) takes everyone;
// otherwise the lower-cased search within the lower-cased name or phone, or the search's
// digits, when it has any, within the phone's digits.
bool driverMatchesSearch(const Driver& driver, std::string_view search);

// Whether the driver already drives a vehicle other than this one, and so cannot be put
// on it from here.
bool drivesAnotherVehicle(const Driver& driver, const std::string& vehicleId);

// The line under a driver's name: his phone and, when he drives other vehicles, "Assigned
// to: " and their labels, joined by "  •  ".
std::string driverChoiceSubtitle(const Driver& driver, const std::string& vehicleId, std::string_view language);

// The sheet that picks a driver for a truck: a search field (focused at once) over the
// drivers that answer it; a driver on another truck is shown locked and cannot be
// chosen; choosing one closes the sheet with his id. Widget names: vehicle-driver-chooser,
// vehicle-driver-search, vehicle-driver-no-match, vehicle-driver-choice-<id> (a button,
// insensitive when locked) with -subtitle and -lock.
class VehicleDriverChooser : public Gtk::Box {
 public:
  VehicleDriverChooser(std::vector<Driver> drivers, std::string vehicleId, std::string language, int height);

  void search(const std::string& text);
  // The ids of the drivers listed, in order.
  std::vector<std::string> listed() const;

 protected:
  void on_map() override;

 private:
  void fill();

  std::vector<Driver> drivers_;
  std::string vehicleId_;
  std::string language_;
  Gtk::Entry search_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 0};
};

}  // namespace app
