#pragma once

namespace app {

// One position on the mini map: live shows the teal dot, otherwise the grey one.
struct MiniMapMarker {
  double latitude = 0;
  double longitude = 0;
  bool live = false;

  bool operator==(const MiniMapMarker&) const = default;
};

}  // namespace app
