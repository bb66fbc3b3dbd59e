#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/fleet/driver_vehicle.h"
#include "json/json.h"

namespace app {

// A driver of the organisation, with the vehicles assigned to him.
struct Driver {
  std::string id;
  std::string organizationId;
  std::string name;
  std::optional<std::string> phone;   // trimmed; a blank or non-text phone is none
  std::optional<std::string> userId;  // the linked user account
  std::optional<std::string> accountEmail;
  std::vector<DriverVehicle> vehicles;

  static Driver fromJson(const fw::Json& object);
  // "id", "organizationId", "name", then "phone", "userId" and "user" {"email"} only when
  // present, then "vehicles". Reads back to an equal driver.
  fw::Json toJson() const;

  bool operator==(const Driver&) const = default;
};

}  // namespace app
