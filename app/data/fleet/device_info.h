#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The tracker installed in a vehicle.
struct DeviceInfo {
  std::string deviceId;          // id of the device record
  std::string deviceIdentifier;  // the tracker's own identifier, as its record names it
  std::optional<std::int64_t> traccarDeviceId;  // its number on the tracking server

  // A device record: "id", "identifier", "traccarDeviceId" (an integer, or a text of one).
  static DeviceInfo fromJson(const fw::Json& object);
  // The device of a vehicle row, which may name it nested ("device") and flat
  // ("deviceId", "deviceIdentifier"). The flat id wins: present but not a non-empty text,
  // the vehicle has no device whatever "device" says.
  static std::optional<DeviceInfo> ofVehicleRow(const fw::Json& vehicle);

  bool operator==(const DeviceInfo&) const = default;
};

}  // namespace app
