#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/vehicle_page/engin_place.h"
#include "json/json.h"

namespace app {

// Where a vehicle that serves the plant stands (a base, a company site or a construction
// site), set by hand or derived by the server from the tracker, with the places it may
// be moved to. `version` goes back to the server as the expected version of a change.
struct VehiclePlace {
  std::int64_t version = 1;
  bool fromGps = false;
  bool canEdit = false;
  std::optional<Glib::DateTime> fixAt;
  std::optional<std::string> locationType;
  std::optional<std::string> locationId;
  std::optional<std::string> locationName;
  bool isBase = false;
  std::vector<EnginPlace> places;  // the company sites, then the construction sites

  // Never fails on content: "version" counts only as a number (its whole part, else 1),
  // "locationSource" only as exactly "gps", "canEdit" and "isBase" only as JSON true,
  // "fixAt" only as an ISO 8601 text that reads; a "location" or "places" that is not an
  // object counts as absent, and only the object entries of the two place lists count.
  static VehiclePlace fromJson(const fw::Json& object);
};

}  // namespace app
