#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The truck of the signed-in driver.
struct DriverSelfVehicle {
  std::string id;  // never empty
  std::string name;
  std::string plate;

  // None for a value that is not an object or has no "id".
  static std::optional<DriverSelfVehicle> tryFrom(const fw::Json* value);

  bool operator==(const DriverSelfVehicle&) const = default;
};

// The driver record that the server links to the signed-in member.
struct DriverSelf {
  std::string driverId;  // as sent, untrimmed; may be empty
  std::optional<DriverSelfVehicle> vehicle;

  static DriverSelf fromJson(const fw::Json& object);

  bool operator==(const DriverSelf&) const = default;
};

}  // namespace app
