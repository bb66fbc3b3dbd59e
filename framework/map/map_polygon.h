#pragma once

#include <string>
#include <vector>

#include "map/lat_lng.h"
#include "map/rgba.h"

namespace fw::map {

struct MapPolygon {
  std::string id;
  std::vector<LatLng> points;  // the ring, not closed: the last point joins the first
  Rgba fill = Rgba::hex(0x1E3A8A, 0.2);
  Rgba border = Rgba::hex(0x1E3A8A);
  double borderWidth = 1;  // pixels; 0 for none
};

}  // namespace fw::map
