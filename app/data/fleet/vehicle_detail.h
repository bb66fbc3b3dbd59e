#pragma once

#include <optional>
#include <string>

#include "data/fleet/vehicle_properties.h"
#include "json/json.h"

namespace app {

// One vehicle as its detail and edit screens show it. Unlike ApiVehicle, a blank plate
// is none.
struct VehicleDetail : VehicleProperties {
  std::optional<std::string> plate;

  static VehicleDetail fromJson(const fw::Json& object);

  // truckLabel(name, plate, id).
  std::string displayName() const;

  bool operator==(const VehicleDetail&) const = default;
};

}  // namespace app
