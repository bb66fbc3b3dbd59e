/*
 * Turns a list reply into vehicles or drivers, one for each object replyObjects yields and in that
 * order. The two parsers differ only in the element type and the first key tried.
 */
#include "data/fleet/fleet_lists.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"

namespace app {

std::vector<ApiVehicle> parseVehicles(const fw::Json& reply) {
  std::vector<ApiVehicle> vehicles;
  for (const auto& row : fw::json::replyObjects(reply, {"vehicles", "data", "items"}))
    vehicles.push_back(ApiVehicle::fromJson(row));
  return vehicles;
}

std::vector<Driver> parseDrivers(const fw::Json& reply) {
  std::vector<Driver> drivers;
  for (const auto& row : fw::json::replyObjects(reply, {"drivers", "data", "items"}))
    drivers.push_back(Driver::fromJson(row));
  return drivers;
}

}  // namespace app
