#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The driver embedded in a vehicle object (and in the store's composed vehicle rows).
struct VehicleDriverRef {
  std::string id;
  std::string name;
  std::optional<std::string> phone;

  // A JSON object whose "id" has a non-empty text form; any other value gives none.
  static std::optional<VehicleDriverRef> tryParse(const fw::Json& value);

  bool operator==(const VehicleDriverRef&) const = default;
};

}  // namespace app
