#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>

#include "data/fleet/driver.h"
#include "features/fleet/driver_file_header.h"

namespace fw {
class Router;
}

namespace app {

class DriverIdentity;

// The top of a driver file: the driver's identity when something names him, else the
// notice that his record could not be read (amber, with "Try again", which loads the
// record and the organisation's drivers again; shown also while the first load runs);
// then the truck he is on, a teal link to it, or "No truck right now" in grey.
// Widget names: driver-file-header, driver-file-unreadable, driver-file-retry,
// driver-current-truck (the truck's link or the grey line inside), driver-no-truck, and
// the identity's names.
class DriverHeader : public Gtk::Box {
 public:
  static constexpr const char* kKey = "driver-file-header";

  // The container and the router must outlive the header.
  DriverHeader(fw::ProviderContainer& container, fw::Router& router, std::string driverId);

 private:
  void build();
  void showIdentity(const std::optional<Driver>& driver, const std::string& language);
  void showTruck(const std::optional<FileTruck>& truck, const std::string& language);
  void retry();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string driverId_;
  Gtk::Box identitySlot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box truckSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  std::optional<Driver> shownDriver_;
  bool identityShown_ = false;
  std::string identityLanguage_;
  std::optional<FileTruck> shownTruck_;
  bool truckShown_ = false;
  std::string truckLanguage_;
  fw::WidgetRef ref_;
};

}  // namespace app
