#pragma once

#include <gtkmm/box.h>
#include <state/async_value.h>

#include <optional>
#include <string>

#include "data/driver_live/driver_self.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The driver's truck on the driver's day, by the driver record: the loading view while
// it loads (also on a reload), an error with a retry that asks for the record again,
// "noDriverProfile" without a record, else a card with the truck label (or "drvNoTruck"),
// a divider, and the tracker row for the truck, or without a truck the hint
// "drvAskDispatcher". Widget names: driver-day-truck-loading, driver-day-truck-error,
// driver-day-no-profile, driver-day-truck, driver-day-truck-label,
// driver-day-ask-dispatcher, and the tracker row's.
class TruckCard : public Gtk::Box {
 public:
  // The container must outlive the card.
  explicit TruckCard(fw::ProviderContainer& container);

  void update(const fw::AsyncValue<std::optional<DriverSelf>>& record, const std::string& language);

 private:
  enum class Showing { none, loading, error, noProfile, truck };

  void place(Showing what, Gtk::Widget* view);
  Gtk::Widget* truckView(const std::optional<DriverSelfVehicle>& vehicle, const std::string& language);

  fw::ProviderContainer& container_;
  Showing showing_ = Showing::none;
  std::optional<DriverSelfVehicle> shownVehicle_;
  std::string shownLanguage_;
};

}  // namespace app
