#pragma once

#include <async/task.h>
#include <map/lat_lng.h>
#include <state/provider.h>

#include <functional>

namespace app {

// The desktop's own position as the map picker asks for it: first the permission (true
// only when it is granted), then the current position, which may fail with an
// exception.
struct PositionSource {
  std::function<fw::Task<bool>()> requestPermission;
  std::function<fw::Task<fw::map::LatLng>()> currentPosition;
};

// Over the container's LocationService; tests give their own.
extern const fw::Provider<PositionSource> positionSourceProvider;

}  // namespace app
