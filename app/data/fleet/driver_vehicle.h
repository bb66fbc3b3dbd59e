#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// A vehicle assigned to a driver, as the drivers list names it.
struct DriverVehicle {
  std::string id;
  std::string name;
  std::optional<std::string> plate;

  static DriverVehicle fromJson(const fw::Json& object);
  // {"id", "name", "plate"}, "plate" null when absent.
  fw::Json toJson() const;

  bool operator==(const DriverVehicle&) const = default;
};

}  // namespace app
