#include "data/missions/mission.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

Mission Mission::fromJson(const fw::Json& object) {
  Mission mission;
  mission.id = fw::json::text(object, "id");
  mission.missionNumber = fw::json::text(object, "missionNumber");
  mission.status = fw::json::text(object, "status");
  mission.missionType = fw::json::text(object, "missionType");
  if (fw::json::hasObject(object, "vehicle")) {
    const fw::Json& vehicle = object.at("vehicle");
    mission.vehicle = Vehicle{fw::json::text(vehicle, "id"), fw::json::text(vehicle, "name"),
                              fw::json::optionalString(vehicle, "plate")};
  }
  return mission;
}

}  // namespace app
