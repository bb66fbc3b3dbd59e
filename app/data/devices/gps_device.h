#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// The short form of a vehicle as the tracker inventory gives it.
struct DeviceVehicle {
  std::string id;
  std::string name;
  std::string plate;

  // None unless `value` is a JSON object; each text is its member's text form, empty when
  // absent or null.
  static std::optional<DeviceVehicle> fromJson(const fw::Json& value);
  // truckLabel of name and plate, the id as fallback.
  std::string label() const;

  bool operator==(const DeviceVehicle&) const = default;
};

// One tracker of the organisation's stock. Optional texts are kept only when the member
// is a non-empty JSON string; times stay ISO 8601 texts for the screens to format.
struct GpsDevice {
  std::string id;
  std::string identifier;
  // From a JSON number only (a real truncated toward zero), never from a text.
  std::optional<std::int64_t> traccarDeviceId;
  std::optional<std::string> name;
  std::optional<std::string> model;
  std::optional<std::string> manufacturer;
  std::optional<std::string> protocol;
  std::optional<std::string> simPhoneNumber;
  std::optional<std::string> simOperator;
  std::string status = "active";  // "active", "inactive", "retired" or any text the server sends
  std::optional<std::string> lastPositionAt;
  std::optional<std::string> lastConnectedAt;
  std::optional<std::string> mountedSince;
  std::optional<DeviceVehicle> currentVehicle;

  static GpsDevice fromJson(const fw::Json& object);

  bool operator==(const GpsDevice&) const = default;
};

// One period during which a tracker was on a vehicle; without `activeTo` it is the
// current one.
struct DeviceMount {
  std::string id;
  std::string vehicleId;
  std::optional<std::string> activeFrom;
  std::optional<std::string> activeTo;
  std::optional<DeviceVehicle> vehicle;

  static DeviceMount fromJson(const fw::Json& object);
  bool current() const { return !activeTo; }

  bool operator==(const DeviceMount&) const = default;
};

// A tracker with its mount history, in the server's order.
struct DeviceDetail {
  GpsDevice device;
  std::vector<DeviceMount> mountHistory;

  bool operator==(const DeviceDetail&) const = default;
};

}  // namespace app
