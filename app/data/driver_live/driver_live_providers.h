#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <vector>

#include "data/driver_live/driver_history.h"
#include "data/driver_live/driver_live.h"
#include "data/driver_live/driver_self.h"

namespace app {

// The latest phone position of every driver of an organisation. An absent or empty
// organisation, or a member without "gps.drivers.live.read", gives an empty list without
// a request. Kept for the container's life: the live map invalidates it on its timer.
extern const fw::FutureProviderFamily<std::vector<DriverLive>, std::optional<std::string>> driverLiveProvider;

// The driver record linked to the signed-in member in the effective organisation; none
// without an organisation or when the server knows no such driver. Kept; the tracking
// consent invalidates it once the driver has answered.
extern const fw::FutureProvider<std::optional<DriverSelf>> driverSelfProvider;

// One driver's phone positions over a period, for a member of the effective organisation
// with "gps.drivers.live.read" or "gps.history.read"; an empty list otherwise, and for an
// empty driver id, without a request. Each key holds the instants of the card that asked,
// so an entry is released as soon as nothing watches it.
extern const fw::FutureProviderFamily<std::vector<DriverHistoryPoint>, DriverHistoryParams> driverHistoryProvider;

}  // namespace app
