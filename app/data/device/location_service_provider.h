#pragma once

#include <state/provider.h>

#include <memory>

#include "data/device/device_description.h"
#include "data/device/location_service.h"

namespace app {

// The one LocationService of the container, over the build's geolocation service
// (GeoClue 2 where the build has it). Tests override it with their own backend.
extern const fw::Provider<std::shared_ptr<LocationService>> locationServiceProvider;

// This computer's description for capture records; keeps the model name once read.
extern const fw::Provider<std::shared_ptr<DeviceDescription>> deviceDescriptionProvider;

// The name under which the desktop's geolocation service knows this application.
inline constexpr const char* kGeolocationDesktopId = "com.tolbrenn.gps.operations";

}  // namespace app
