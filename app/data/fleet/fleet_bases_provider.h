#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <optional>
#include <string>
#include <vector>

#include "data/fleet/fleet_base.h"

namespace app {

// Whether the user may see bases: "sites.read" or "sites.manage".
extern const fw::Provider<bool> canSeeBasesProvider;
// Whether the user may change them: "sites.manage".
extern const fw::Provider<bool> canManageBasesProvider;

// The organisation's bases, from its company sites, with the permission to see them;
// otherwise, and on any failure, none. Follows the permission and the company sites.
extern const fw::FutureProviderFamily<std::vector<FleetBase>, std::optional<std::string>> fleetBasesProvider;

}  // namespace app
