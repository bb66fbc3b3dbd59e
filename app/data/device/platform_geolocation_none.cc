// Built instead of the GeoClue backend when the build has no libgeoclue.
#include "data/device/no_geolocation_backend.h"
#include "data/device/platform_geolocation.h"

namespace app {

std::shared_ptr<GeolocationBackend> platformGeolocationBackend(const std::string&) {
  return std::make_shared<NoGeolocationBackend>();
}

}  // namespace app
