#pragma once

#include <memory>
#include <string>

#include "data/device/geolocation_backend.h"

namespace app {

// The geolocation service of this build: GeoClue 2 where the build found its library,
// else none at all. `desktopId` names the application to the service.
std::shared_ptr<GeolocationBackend> platformGeolocationBackend(const std::string& desktopId);

}  // namespace app
