#pragma once

#include <gtkmm/box.h>
#include <gtkmm/expander.h>

#include <optional>
#include <string>

#include "data/driver_live/driver_live.h"
#include "data/tracking/vehicle_location.h"

// The two read-only blocks of the vehicle page's information card.
namespace app {

// The truck's tracker position (given only when the truck has one) beside the driver's
// phone position (listed when it is not at 0, 0), each with its time, and a red warning
// when the two lie more than 200 m apart. Widget names: vehicle-source-truck,
// vehicle-source-phone (each with -text), vehicle-source-warning,
// vehicle-source-distance.
class VehiclePositionSources : public Gtk::Box {
 public:
  VehiclePositionSources(const std::string& language, const std::string& zone,
                         const std::optional<VehicleLocation>& truck, const std::optional<DriverLive>& phone,
                         const std::optional<SourceAgreement>& agreement);
};

// Everything the tracker reported beyond the position, in a tile closed at first; none of
// it is built when the tracker reported nothing (see telemetryTexts). Widget names:
// vehicle-telemetry, vehicle-telemetry-heading, vehicle-telemetry-line (with -value),
// vehicle-telemetry-pill.
class VehicleTelemetryDetails : public Gtk::Expander {
 public:
  VehicleTelemetryDetails(const VehicleLocation& location, const std::string& language);
  // Whether there was anything to show.
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 6};
};

}  // namespace app
