#include "data/fleet/fleet_base.h"

#include <map/geodesy.h>

#include <cmath>

namespace app {

namespace {
constexpr double kRoughMargin = 1.01;
}  // namespace

std::optional<FleetBase> baseAt(const std::vector<FleetBase>& bases, double latitude, double longitude) {
  const FleetBase* nearest = nullptr;
  double nearestDistance = 0;
  const bool finite = std::isfinite(latitude) && std::isfinite(longitude);
  for (const auto& base : bases) {
    // The spherical distance is within 0.6 % of the geodesic one: a point well outside by
    // it is outside, without the dearer iteration. (It has no answer for a point that is
    // not a number, which the geodesic distance counts as 0.)
    if (finite &&
        fw::map::geodesy::haversineDistance(base.center, {latitude, longitude}) > base.radiusM * kRoughMargin + 1)
      continue;
    const auto distance = fw::map::geodesy::vincentyDistance(base.center, {latitude, longitude});
    const double metres = distance && std::isfinite(*distance) ? std::round(*distance) : 0;
    if (metres > base.radiusM) continue;
    if (!nearest || metres < nearestDistance) {
      nearest = &base;
      nearestDistance = metres;
    }
  }
  if (!nearest) return std::nullopt;
  return *nearest;
}

}  // namespace app
