#include "data/devices/gps_device.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "data/fleet/truck_label.h"

namespace app {

namespace {

using fw::json::optionalNonEmptyString;
using fw::json::text;

}  // namespace

std::optional<DeviceVehicle> DeviceVehicle::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  return DeviceVehicle{text(value, "id"), text(value, "name"), text(value, "plate")};
}

std::string DeviceVehicle::label() const { return truckLabel(name, plate, id); }

GpsDevice GpsDevice::fromJson(const fw::Json& object) {
  GpsDevice device;
  device.id = text(object, "id");
  device.identifier = text(object, "identifier");
  device.traccarDeviceId = fw::json::optionalTruncatedNumber(object, "traccarDeviceId");
  device.name = optionalNonEmptyString(object, "name");
  device.model = optionalNonEmptyString(object, "model");
  device.manufacturer = optionalNonEmptyString(object, "manufacturer");
  device.protocol = optionalNonEmptyString(object, "protocol");
  device.simPhoneNumber = optionalNonEmptyString(object, "simPhoneNumber");
  device.simOperator = optionalNonEmptyString(object, "simOperator");
  device.status = text(object, "status", "active");
  device.lastPositionAt = optionalNonEmptyString(object, "lastPositionAt");
  device.lastConnectedAt = optionalNonEmptyString(object, "lastConnectedAt");
  device.mountedSince = optionalNonEmptyString(object, "mountedSince");
  device.currentVehicle = DeviceVehicle::fromJson(fw::json::memberOrNull(object, "currentVehicle"));
  return device;
}

DeviceMount DeviceMount::fromJson(const fw::Json& object) {
  DeviceMount mount;
  mount.id = text(object, "id");
  mount.vehicleId = text(object, "vehicleId");
  mount.activeFrom = optionalNonEmptyString(object, "activeFrom");
  mount.activeTo = optionalNonEmptyString(object, "activeTo");
  mount.vehicle = DeviceVehicle::fromJson(fw::json::memberOrNull(object, "vehicle"));
  return mount;
}

}  // namespace app
