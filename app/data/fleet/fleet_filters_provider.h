#pragma once

#include <state/state_provider.h>

#include "data/fleet/fleet_filters.h"

namespace app {

// The fleet list's filters and sort for the whole run: not keyed by organisation and kept
// when the list closes, so they survive leaving the list and changing organisation.
extern const fw::StateProvider<FleetFilters> fleetFiltersProvider;

}  // namespace app
