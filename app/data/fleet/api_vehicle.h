#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/fleet/device_info.h"
#include "data/fleet/vehicle_driver_ref.h"
#include "json/json.h"

namespace app {

// A vehicle of the fleet list, from the server's answers and from the offline store's
// composed rows alike.
struct ApiVehicle {
  std::string id;
  std::string organizationId;
  std::string name;
  std::string plate;
  std::optional<DeviceInfo> device;
  std::optional<std::string> code;
  std::optional<std::string> category;
  std::optional<std::string> make;
  std::optional<std::string> model;
  std::optional<std::int64_t> year;
  std::optional<std::string> color;
  std::optional<std::string> notes;
  std::optional<double> capacityValue;
  std::optional<std::string> capacityUnit;
  std::optional<double> rentalDayRate;
  std::optional<double> rentalVolumeRate;
  std::optional<std::string> operationalStatus;
  std::optional<VehicleDriverRef> driver;

  // Never fails on content: every member has its default.
  static ApiVehicle fromJson(const fw::Json& object);

  // truckLabel(name, plate, id).
  std::string displayName() const;

  bool operator==(const ApiVehicle&) const = default;
};

}  // namespace app
