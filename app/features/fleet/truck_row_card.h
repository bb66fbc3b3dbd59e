#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <ui/card.h>

#include <functional>
#include <string>
#include <vector>

#include "data/fleet/fleet_row.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

class FleetStatusChip;

// One vehicle of the fleet list: the title with the plate under it, the kind badge and the
// pending badge, the map and playback buttons (only for a vehicle with a tracker, and
// only where the user may open those routes); the tracker, papers and driver chips; the
// base line. A tap anywhere else opens the vehicle. The rights are the held keys, which its
// owner watches, making the card again when they change.
// Widget names: "fleet-truck-" + id (the card), "fleet-truck-title-", "fleet-truck-plate-",
// "fleet-map-", "fleet-play-", "fleet-gps-", "fleet-papers-", "fleet-driver-",
// "fleet-driver-open-", "fleet-base-", each + id.
class TruckRowCard : public Gtk::EventBox {
 public:
  // The container and the router must outlive the card.
  TruckRowCard(fw::ProviderContainer& container, const std::vector<std::string>& heldKeys, fw::Router& router,
               const FleetRow& row, bool papersKnown, const std::string& language, const Glib::DateTime& now);

  // What a tap on the card does: push "/vehicles/<id>".
  void open();

 protected:
  bool on_button_release_event(GdkEventButton* event) override;

 private:
  fw::Router& router_;
  std::string vehicleId_;
  fw::ui::Card card_;
};

}  // namespace app
