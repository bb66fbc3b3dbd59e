#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <map>
#include <optional>
#include <string>

#include "data/tracking/vehicle_location.h"

namespace app {

// The last position of every vehicle of an organisation, by vehicle id; an absent or
// empty id gives an empty map without a request. Kept for the life of the container and
// never refreshed by itself: the screens that show live positions invalidate it on their
// own timers.
extern const fw::FutureProviderFamily<std::map<std::string, VehicleLocation>, std::optional<std::string>>
    fleetLocationsProvider;

// One vehicle's last position; (0, 0) with defaults when the answer has none.
extern const fw::FutureProviderFamily<VehicleLocation, std::string> locationProvider;

}  // namespace app
