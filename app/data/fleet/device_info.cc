/*
 * Reads the tracker out of two shapes of JSON, a device record and a vehicle row, letting the
 * row's flat members override its nested record.
 */
#include "data/fleet/device_info.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

DeviceInfo DeviceInfo::fromJson(const fw::Json& object) {
  DeviceInfo info;
  info.deviceId = fw::json::text(object, "id");
  info.deviceIdentifier = fw::json::text(object, "identifier");
  info.traccarDeviceId = fw::json::integerOf(fw::json::member(object, "traccarDeviceId"));
  return info;
}

std::optional<DeviceInfo> DeviceInfo::ofVehicleRow(const fw::Json& vehicle) {
  std::optional<DeviceInfo> nested;
  if (const fw::Json* device = fw::json::objectMember(vehicle, "device")) nested = fromJson(*device);
  // A flat "deviceId" decides whenever it is there, even as null.
  if (!fw::json::anyMember(vehicle, "deviceId")) return nested;
  auto flatId = fw::json::optionalNonEmptyString(vehicle, "deviceId");
  if (!flatId) return std::nullopt;

  DeviceInfo info;
  info.deviceId = std::move(*flatId);
  // The nested record may fill gaps only when it names the same device: with "deviceId" "7" and a
  // nested "id" of "9", its identifier and tracking number belong to another tracker and are
  // dropped.
  const bool sameDevice = nested && nested->deviceId == info.deviceId;
  auto flatIdentifier = fw::json::optionalString(vehicle, "deviceIdentifier");
  if (flatIdentifier && !flatIdentifier->empty())
    info.deviceIdentifier = *flatIdentifier;
  else if (sameDevice)
    info.deviceIdentifier = nested->deviceIdentifier;
  if (sameDevice) info.traccarDeviceId = nested->traccarDeviceId;
  return info;
}

}  // namespace app
