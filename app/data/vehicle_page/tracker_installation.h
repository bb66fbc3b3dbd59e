#pragma once

#include <optional>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/gps/gps_installation.h"

namespace app {

// The installation of a truck: of those on the truck's id, or on its tracker's device id
// when it has a device with a non-empty id, the one updated last by `updatedAt` compared
// as text; the earlier listed of equal texts; none when none matches.
std::optional<GpsInstallation> installationOf(const std::vector<GpsInstallation>& installations,
                                              const ApiVehicle& vehicle);

}  // namespace app
