#include "data/device/no_geolocation_backend.h"

#include "data/device/location_error.h"

namespace app {

fw::Task<bool> NoGeolocationBackend::serviceEnabled(fw::Cancellable) { co_return false; }

fw::Task<GeolocationBackend::Permission> NoGeolocationBackend::checkPermission(fw::Cancellable) {
  co_return Permission::unableToDetermine;
}

fw::Task<GeolocationBackend::Permission> NoGeolocationBackend::requestPermission(fw::Cancellable) {
  co_return Permission::unableToDetermine;
}

fw::Task<GeoPosition> NoGeolocationBackend::currentPosition(fw::Cancellable) {
  throw LocationError(LocationError::Kind::serviceDisabled, "this desktop has no geolocation service");
  co_return GeoPosition();
}

}  // namespace app
