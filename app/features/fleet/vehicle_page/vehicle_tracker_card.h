#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/card.h>

#include <optional>
#include <string>

#include "data/fleet/api_vehicle.h"
#include "data/gps/gps_installation.h"
#include "data/tracking/vehicle_location.h"

namespace fw {
class Router;
}

namespace app {

// Whether a truck's tracker is online and when it last reported, with the ways to the
// live map and to its installation. Without a tracker: the offer to install one, where
// the user may open the installation wizard. The installation is looked up only where
// the user may open the installations; it leads to the fix-connection screen when its
// status needs it or when the truck's position is no longer live.
// Widget names: vehicle-tracker-card, vehicle-tracker-status, vehicle-tracker-none,
// vehicle-tracker-identifier, vehicle-tracker-last-update, vehicle-install-tracker,
// vehicle-see-on-map, vehicle-installation-link.
class VehicleTrackerCard : public fw::ui::Card {
 public:
  static constexpr const char* kKey = "vehicle-tracker-card";

  // The container and the router must outlive the card.
  VehicleTrackerCard(fw::ProviderContainer& container, fw::Router& router, ApiVehicle vehicle,
                     std::optional<VehicleLocation> location, bool noTracker);

  const std::optional<GpsInstallation>& installation() const { return installation_; }
  bool needsFix() const { return needsFix_; }

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  ApiVehicle vehicle_;
  std::optional<VehicleLocation> location_;
  bool noTracker_;
  std::optional<GpsInstallation> installation_;
  bool needsFix_ = false;
  fw::WidgetRef ref_;
};

}  // namespace app
