#pragma once

#include <map/lat_lng.h>

#include <optional>
#include <string>
#include <vector>

namespace app {

// A base of the organisation: a depot whose circle tells which positions are at it.
struct FleetBase {
  std::string id;
  std::string name;
  fw::map::LatLng center;
  int radiusM = 250;

  bool operator==(const FleetBase&) const = default;
};

// Of the bases whose circle holds the point (the geodesic distance to the centre, rounded
// to the metre, at most the radius; one that cannot be computed counts as 0), the one
// with the nearest centre, the earlier on a tie; none when no circle holds it.
std::optional<FleetBase> baseAt(const std::vector<FleetBase>& bases, double latitude, double longitude);

}  // namespace app
