#pragma once

#include <vector>

#include "map/lat_lng.h"

namespace fw::map {

// The Ramer-Douglas-Peucker simplification of a line on screen: drops every point that
// lies within `tolerance` pixels of the line through the points kept around it. The first
// and last points always stay; a tolerance of 0 or less keeps every point.
std::vector<PixelPoint> simplifyLine(const std::vector<PixelPoint>& points, double tolerance);

}  // namespace fw::map
