#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>

#include <string>

#include "components/user_avatar.h"
#include "data/fleet/driver.h"

namespace app {

class OpsChip;

// Who a driver file is about: a round one-letter avatar (the first character of the
// trimmed name, upper-cased; "?" without a name), the trimmed name in large bold type
// ("Not available" when empty), the phone left to right with a call button when he has
// one, and, once his licences have loaded, a chip with their state.
// Widget names: driver-identity, driver-identity-avatar, driver-identity-name,
// driver-identity-phone, driver-identity-call, driver-identity-licence.
class DriverIdentity : public Gtk::Box {
 public:
  static constexpr const char* kKey = "driver-identity";

  // The container must outlive the identity.
  DriverIdentity(fw::ProviderContainer& container, std::string driverId, Driver driver);

  const Driver& driver() const { return driver_; }

 private:
  void build();

  fw::ProviderContainer& container_;
  std::string driverId_;
  Driver driver_;
  UserAvatar avatar_;
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label name_;
  Gtk::Box phoneRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label phone_;
  Gtk::Box chipSlot_{Gtk::ORIENTATION_HORIZONTAL, 0};
  OpsChip* chip_ = nullptr;
  fw::WidgetRef ref_;
};

}  // namespace app
