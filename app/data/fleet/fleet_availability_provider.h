#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <chrono>
#include <optional>
#include <string>

#include "data/fleet/fleet_availability.h"

namespace app {

// The fleet's availability for an organisation (none: the server's choice, no "orgId"
// sent). Each build starts a one-shot timer that invalidates it after a minute, cancelled
// when it is released, so that while a card watches it the answer is asked again every
// minute, after a failure as after a success. Released when nothing watches it.
extern const fw::FutureProviderFamily<FleetAvailability, std::optional<std::string>> fleetAvailabilityProvider;

inline constexpr std::chrono::seconds kFleetAvailabilityReload{60};

}  // namespace app
