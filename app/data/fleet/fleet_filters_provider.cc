/*
 * Starts the fleet list with no filter set, sorted by name.
 */
#include "data/fleet/fleet_filters_provider.h"

namespace app {

const fw::StateProvider<FleetFilters> fleetFiltersProvider([](fw::Ref&) { return FleetFilters{}; },
                                                           fw::Lifespan::keepAlive);

}  // namespace app
