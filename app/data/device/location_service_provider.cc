#include "data/device/location_service_provider.h"

#include "data/device/platform_geolocation.h"

namespace app {

const fw::Provider<std::shared_ptr<LocationService>> locationServiceProvider([](fw::Ref&) {
  return std::make_shared<LocationService>(platformGeolocationBackend(kGeolocationDesktopId));
});

const fw::Provider<std::shared_ptr<DeviceDescription>> deviceDescriptionProvider(
    [](fw::Ref&) { return std::make_shared<DeviceDescription>(); });

}  // namespace app
