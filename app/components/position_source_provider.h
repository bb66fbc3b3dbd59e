#pragma once

#include <async/task.h>
#include <map/lat_lng.h>
#include <state/provider.h>

#include <functional>
#include <stdexcept>

namespace app {

// The desktop's own position as the map picker asks for it: first the permission (true
// only when it is granted), then the current position. Either may fail with an
// exception. The location service provides it; without one, every request fails.
struct PositionSource {
  std::function<fw::Task<bool>()> requestPermission;
  std::function<fw::Task<fw::map::LatLng>()> currentPosition;
};

namespace detail {
inline fw::Task<bool> noPermission() { co_return false; }
inline fw::Task<fw::map::LatLng> noPosition() {
  throw std::runtime_error("this desktop has no location service");
  co_return fw::map::LatLng{};
}
}  // namespace detail

inline const fw::Provider<PositionSource> positionSourceProvider(
    [](fw::Ref&) { return PositionSource{detail::noPermission, detail::noPosition}; });

}  // namespace app
