#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// A vehicle that has served a construction site, with the time of its last mission there.
struct SiteVehicleVisit {
  std::string id;
  std::string name;
  std::optional<std::string> plate;
  std::optional<std::string> lastMissionAt;  // ISO 8601, as the server wrote it

  // The vehicle is the object under "vehicle" (none: an empty one).
  static SiteVehicleVisit fromJson(const fw::Json& object);

  // The name, then " • " and the plate when there is one.
  std::string label() const;

  bool operator==(const SiteVehicleVisit&) const = default;
};

}  // namespace app
