#include "data/fleet/fleet_bases_provider.h"

namespace app {

namespace {

fw::Task<std::vector<FleetBase>> noBases() { co_return std::vector<FleetBase>(); }

}  // namespace

const fw::FutureProviderFamily<std::vector<FleetBase>, std::optional<std::string>> fleetBasesProvider(
    [](fw::Ref&, const std::optional<std::string>&) { return noBases(); }, fw::Lifespan::autoDispose);

}  // namespace app
