#pragma once

#include <initializer_list>
#include <optional>
#include <span>

#include "map/lat_lng.h"

namespace fw::map {

// The smallest latitude/longitude box around a set of points. Longitudes are taken as
// they are: a set that crosses the antimeridian gives the wide box, not the narrow one.
class LatLngBounds {
 public:
  LatLngBounds(LatLng southWest, LatLng northEast);

  // The box around `points`; none for an empty set.
  static std::optional<LatLngBounds> around(std::span<const LatLng> points);
  static std::optional<LatLngBounds> around(std::initializer_list<LatLng> points);

  void extend(LatLng point);
  bool contains(LatLng point) const;

  LatLng southWest() const { return southWest_; }
  LatLng northEast() const { return northEast_; }
  double south() const { return southWest_.latitude; }
  double west() const { return southWest_.longitude; }
  double north() const { return northEast_.latitude; }
  double east() const { return northEast_.longitude; }

  friend bool operator==(const LatLngBounds&, const LatLngBounds&) = default;

 private:
  LatLng southWest_;
  LatLng northEast_;
};

}  // namespace fw::map
