#include "data/driver_live/driver_self.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

std::optional<DriverSelfVehicle> DriverSelfVehicle::tryFrom(const fw::Json* value) {
  if (!value || !value->is_object()) return std::nullopt;
  DriverSelfVehicle vehicle;
  vehicle.id = fw::json::text(*value, "id");
  if (vehicle.id.empty()) return std::nullopt;
  vehicle.name = fw::json::text(*value, "name");
  vehicle.plate = fw::json::text(*value, "plate");
  return vehicle;
}

DriverSelf DriverSelf::fromJson(const fw::Json& object) {
  DriverSelf self;
  self.driverId = fw::json::text(object, "driverId");
  self.vehicle = DriverSelfVehicle::tryFrom(fw::json::member(object, "vehicle"));
  return self;
}

}  // namespace app
