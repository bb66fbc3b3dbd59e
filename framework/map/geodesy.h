#pragma once

#include <optional>

#include "map/lat_lng.h"

// Distances on the ground between two positions, in metres.
namespace fw::map::geodesy {

// WGS 84.
inline constexpr double wgs84SemiMajorAxis = 6378137.0;
inline constexpr double wgs84Flattening = 1 / 298.257223563;
// The mean radius of the earth (IUGG), the sphere of the haversine distance.
inline constexpr double meanEarthRadius = 6371008.8;

// The geodesic distance on the WGS 84 ellipsoid by Vincenty's inverse formula, accurate
// to well under a millimetre. None when the iteration does not converge, which happens
// only for nearly antipodal points; callers decide what that means for them.
std::optional<double> vincentyDistance(LatLng from, LatLng to);

// The great-circle distance on a sphere of the mean earth radius: cheaper, and within
// about 0.5 % of the geodesic; for rules that ask for it by name.
double haversineDistance(LatLng from, LatLng to);

}  // namespace fw::map::geodesy
