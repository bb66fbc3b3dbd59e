#pragma once

#include <gtkmm/label.h>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <state/widget_ref.h>

#include <functional>
#include <optional>
#include <string>

#include "data/fleet/api_vehicle.h"
#include "data/tracking/vehicle_location.h"
#include "features/live_map/live_map_model.h"

namespace app {

// One truck of the live map's list: a 44 px disc tinted with the status colour holding
// the type's icon, the label on one line, for a located truck the fix time and the
// speed, the street address only when its lookup is already held by another view, and
// the status pill. The row never starts an address lookup of its own: it asks the
// container whether the lookup of its rounded position exists and watches it only then.
// With a tap action the row is a flat button. Widget names: truck-row-<vehicle id>,
// truck-row-name, truck-row-time, truck-row-address, and the pill's.
class TruckRow : public Gtk::Box {
 public:
  // The container must outlive the row.
  TruckRow(fw::ProviderContainer& container, const ApiVehicle& vehicle, std::optional<VehicleLocation> location,
           TruckStatus status, std::optional<std::string> timeText, std::function<void()> onTap);

  // Shows another fix time in place of the one shown, without making the row again;
  // false when the row shows no time (the row is made again then).
  bool showTime(const std::string& text);

 private:
  void build();
  Gtk::Label* timeLabel_ = nullptr;

  ApiVehicle vehicle_;
  std::optional<VehicleLocation> location_;
  TruckStatus status_;
  std::optional<std::string> timeText_;
  std::function<void()> onTap_;
  fw::WidgetRef ref_;
};

}  // namespace app
