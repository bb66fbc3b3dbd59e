/*
 * Plain data for one line on the map, with its width in pixels.
 */
#pragma once

#include <string>
#include <vector>

#include "map/lat_lng.h"
#include "map/rgba.h"

namespace fw::map {

struct MapPolyline {
  std::string id;
  std::vector<LatLng> points;
  Rgba color = Rgba::hex(0x1E3A8A);
  double width = 1;  // pixels
};

}  // namespace fw::map
