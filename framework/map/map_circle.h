#pragma once

#include <string>

#include "map/lat_lng.h"
#include "map/rgba.h"

namespace fw::map {

struct MapCircle {
  std::string id;
  LatLng center;
  double radius = 0;
  // The radius is metres on the ground (the circle grows with the zoom) or pixels.
  bool radiusInMeters = true;
  Rgba fill = Rgba::hex(0x1E3A8A, 0.2);
  Rgba border = Rgba::hex(0x1E3A8A);
  double borderWidth = 0;  // pixels; 0 for none
};

}  // namespace fw::map
