#include "data/places/poi.h"

#include <nlohmann/json.hpp>

#include "data/wire/list_reply.h"
#include "data/wire/wire_values.h"

namespace app {

Poi Poi::fromJson(const fw::Json& object) {
  Poi poi;
  poi.id = wire::text(object, "id");
  poi.organizationId = wire::firstText(object, {"organizationId", "orgId"});
  poi.name = wire::text(object, "name");
  poi.description = wire::text(object, "description");
  poi.latitude = wire::realOf(wire::firstMember(object, {"latitude", "lat"})).value_or(0.0);
  poi.longitude = wire::realOf(wire::firstMember(object, {"longitude", "lng", "lon"})).value_or(0.0);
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
  for (const auto& row : wire::listObjects(reply, {"pois", "data", "items"})) pois.push_back(Poi::fromJson(row));
  return pois;
}

}  // namespace app
