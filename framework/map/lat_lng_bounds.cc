/*
 * Keeps a box as its two extreme corners, with south <= north and west <= east set up by the
 * constructor and kept by extend().
 */
#include "map/lat_lng_bounds.h"

#include <algorithm>

namespace fw::map {

// Each axis is sorted on its own, so any two opposite corners will do: (10, 20) and (5, 30) give
// (5, 20) and (10, 30).
LatLngBounds::LatLngBounds(LatLng southWest, LatLng northEast)
    : southWest_{std::min(southWest.latitude, northEast.latitude), std::min(southWest.longitude, northEast.longitude)},
      northEast_{std::max(southWest.latitude, northEast.latitude), std::max(southWest.longitude, northEast.longitude)} {}

std::optional<LatLngBounds> LatLngBounds::around(std::span<const LatLng> points) {
  if (points.empty()) return std::nullopt;
  // Starting from a real point matters: a box started at (0, 0) would always include that
  // position.
  LatLngBounds bounds(points.front(), points.front());
  for (const LatLng& p : points.subspan(1)) bounds.extend(p);
  return bounds;
}

std::optional<LatLngBounds> LatLngBounds::around(std::initializer_list<LatLng> points) {
  // The explicit span selects the other overload; passing the list itself would call this one
  // again.
  return around(std::span<const LatLng>(points.begin(), points.size()));
}

void LatLngBounds::extend(LatLng point) {
  southWest_.latitude = std::min(southWest_.latitude, point.latitude);
  southWest_.longitude = std::min(southWest_.longitude, point.longitude);
  northEast_.latitude = std::max(northEast_.latitude, point.latitude);
  northEast_.longitude = std::max(northEast_.longitude, point.longitude);
}

bool LatLngBounds::contains(LatLng point) const {
  return point.latitude >= south() && point.latitude <= north() && point.longitude >= west() &&
         point.longitude <= east();
}

}  // namespace fw::map
