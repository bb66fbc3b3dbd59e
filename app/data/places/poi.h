#pragma once

#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// A named place of the organisation, drawn on the live map.
struct Poi {
  std::string id;
  std::string organizationId;
  std::string name;
  std::string description;
  double latitude = 0;
  double longitude = 0;

  static Poi fromJson(const fw::Json& object);
  // "id", "organizationId", "name", "description", then the coordinates as numbers.
  fw::Json toJson() const;

  bool operator==(const Poi&) const = default;
};

// A bare list, or the list under "pois", else "data", else "items".
std::vector<Poi> parsePois(const fw::Json& reply);

}  // namespace app
