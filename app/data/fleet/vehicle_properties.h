#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// What the fleet list's vehicle and the detail screens' vehicle both read of a vehicle
// object, the same way: its id and name, its description, its capacity and rates.
struct VehicleProperties {
  std::string id;
  std::string name;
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

  // Never fails on content: every member has its default.
  static VehicleProperties fromJson(const fw::Json& object);

  bool operator==(const VehicleProperties&) const = default;
};

}  // namespace app
