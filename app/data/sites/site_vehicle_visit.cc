/*
 * Reads one row of a site's vehicles and builds the text that shows it.
 */
#include "data/sites/site_vehicle_visit.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

SiteVehicleVisit SiteVehicleVisit::fromJson(const fw::Json& object) {
  const fw::Json vehicle = fw::json::objectOrEmpty(object, "vehicle");
  SiteVehicleVisit visit;
  visit.id = fw::json::text(vehicle, "id");
  visit.name = fw::json::text(vehicle, "name");
  visit.plate = fw::json::optionalString(vehicle, "plate");
  // Read from the row itself, not from the nested vehicle like the other fields.
  visit.lastMissionAt = fw::json::optionalString(object, "lastMissionAt");
  return visit;
}

std::string SiteVehicleVisit::label() const {
  // An empty plate counts as none, so no bullet is left hanging after the name.
  if (!plate || plate->empty()) return name;
  return name + " \u2022 " + *plate;
}

}  // namespace app
