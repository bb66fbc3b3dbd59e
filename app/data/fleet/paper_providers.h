#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>

#include "data/fleet/vehicle_papers.h"

namespace app {

// The papers of one vehicle, and the fleet's paper states for an organisation. Each needs
// "maintenance.read" or "maintenance.manage" in the effective organisation (both watched):
// without either, and for the summary also without an organisation, it is none and sends
// nothing. A 403 answer is none too; any other failure is the value's error. Released when
// no screen watches them.
extern const fw::FutureProviderFamily<std::optional<VehiclePapers>, std::string> vehiclePapersProvider;
extern const fw::FutureProviderFamily<std::optional<FleetPapersSummary>, std::optional<std::string>>
    fleetPapersSummaryProvider;

}  // namespace app
