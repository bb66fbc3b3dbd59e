/*
 * Adapts the LocationService to the two callbacks of a PositionSource.
 */
#include "components/position_source_provider.h"

#include <state/state.h>

#include <memory>

#include "data/device/location_service_provider.h"

namespace app {

namespace {

// The service is taken by value so that the coroutine frame holds its own shared pointer; a
// reference could dangle while the task waits.
fw::Task<bool> permissionGranted(std::shared_ptr<LocationService> service) {
  co_return co_await service->requestPermission() == UserLocationStatus::granted;
}

fw::Task<fw::map::LatLng> currentPosition(std::shared_ptr<LocationService> service) {
  const GeoPosition fix = co_await service->getCurrent();
  co_return fw::map::LatLng{fix.latitude, fix.longitude};
}

}  // namespace

const fw::Provider<PositionSource> positionSourceProvider([](fw::Ref& ref) {
  std::shared_ptr<LocationService> service = ref.watch(locationServiceProvider);
  // Any status other than granted comes out as false.
  return PositionSource{[service] { return permissionGranted(service); },
                        [service] { return currentPosition(service); }};
});

}  // namespace app
