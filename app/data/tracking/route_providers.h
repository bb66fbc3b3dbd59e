#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include "data/tracking/history_params.h"
#include "data/tracking/route_history.h"

namespace app {

// A vehicle's whole route over the key's period, read in pages of the key's limit (ten
// at most); it loads whole or fails. Each key holds the instants of the screen that
// asked, so an entry is released as soon as nothing watches it.
extern const fw::FutureProviderFamily<RouteTrail, HistoryParams> routeTrailProvider;

// The stops and over-speed events of the key's vehicle and period (its limit is not
// sent); both requests are needed. Released like the trail.
extern const fw::FutureProviderFamily<VehicleMovement, HistoryParams> vehicleMovementProvider;

}  // namespace app
