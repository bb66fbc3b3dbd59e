#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// One vehicle as its detail and edit screens show it. Unlike ApiVehicle, a blank plate
// is none.
struct VehicleDetail {
  std::string id;
  std::string name;
  std::optional<std::string> plate;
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

  static VehicleDetail fromJson(const fw::Json& object);

  // truckLabel(name, plate, id).
  std::string displayName() const;

  bool operator==(const VehicleDetail&) const = default;
};

}  // namespace app
