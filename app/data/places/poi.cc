/*
 * Converts points of interest between JSON and Poi. Reading accepts alternative names for the
 * organisation and the coordinates; writing uses one name for each, the first that reading looks
 * for, so written objects can be read back by fromJson.
 */
#include "data/places/poi.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

Poi Poi::fromJson(const fw::Json& object) {
  Poi poi;
  poi.id = fw::json::text(object, "id");
  poi.organizationId = fw::json::firstText(object, {"organizationId", "orgId"});
  poi.name = fw::json::text(object, "name");
  poi.description = fw::json::text(object, "description");
  // A coordinate that yields no number becomes 0 and the place is kept, not dropped.
  poi.latitude = fw::json::realOf(fw::json::firstMember(object, {"latitude", "lat"})).value_or(0.0);
  poi.longitude = fw::json::realOf(fw::json::firstMember(object, {"longitude", "lng", "lon"})).value_or(0.0);
  return poi;
}

fw::Json Poi::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["organizationId"] = organizationId;
  json["name"] = name;
  json["description"] = description;
  json["latitude"] = latitude;
  json["longitude"] = longitude;
  return json;
}

std::vector<Poi> parsePois(const fw::Json& reply) {
  std::vector<Poi> pois;
  for (const auto& row : fw::json::replyObjects(reply, {"pois", "data", "items"})) pois.push_back(Poi::fromJson(row));
  return pois;
}

}  // namespace app
