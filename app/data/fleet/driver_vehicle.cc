#include "data/fleet/driver_vehicle.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app {

DriverVehicle DriverVehicle::fromJson(const fw::Json& object) {
  return DriverVehicle{wire::text(object, "id"), wire::text(object, "name"), wire::stringOrNone(object, "plate")};
}

fw::Json DriverVehicle::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["name"] = name;
  json["plate"] = plate ? fw::Json(*plate) : fw::Json(nullptr);
  return json;
}

}  // namespace app
