#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <vector>

#include "data/fleet/fleet_base.h"

namespace app {

// The organisation's bases, for the fleet list's at-base tile, chip and lines. Bases come
// from the company sites, which this build does not load yet: every organisation has
// none, so nothing shows a vehicle at a base.
extern const fw::FutureProviderFamily<std::vector<FleetBase>, std::optional<std::string>> fleetBasesProvider;

}  // namespace app
