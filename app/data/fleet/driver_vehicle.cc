/*
 * Converts a driver's vehicle from and to JSON, using the same three member names both ways.
 */
#include "data/fleet/driver_vehicle.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

DriverVehicle DriverVehicle::fromJson(const fw::Json& object) {
  return DriverVehicle{fw::json::text(object, "id"), fw::json::text(object, "name"),
                       fw::json::optionalString(object, "plate")};
}

fw::Json DriverVehicle::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["name"] = name;
  // Both branches are wrapped because the conditional needs one common type.
  json["plate"] = plate ? fw::Json(*plate) : fw::Json(nullptr);
  return json;
}

}  // namespace app
