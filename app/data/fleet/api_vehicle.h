#pragma once

#include <optional>
#include <string>

#include "data/fleet/device_info.h"
#include "data/fleet/vehicle_driver_ref.h"
#include "data/fleet/vehicle_properties.h"
#include "json/json.h"

namespace app {

// A vehicle of the fleet list, from the server's answers and from the offline store's
// composed rows alike.
struct ApiVehicle : VehicleProperties {
  std::string organizationId;
  std::string plate;
  std::optional<DeviceInfo> device;
  std::optional<VehicleDriverRef> driver;

  // Never fails on content: every member has its default.
  static ApiVehicle fromJson(const fw::Json& object);

  // truckLabel(name, plate, id).
  std::string displayName() const;

  bool operator==(const ApiVehicle&) const = default;
};

}  // namespace app
