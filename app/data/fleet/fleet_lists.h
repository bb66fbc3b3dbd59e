#pragma once

#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/driver.h"
#include "json/json.h"

namespace app {

// A list reply of any shape: a bare list, or an object with the list under "vehicles"
// (or "drivers"), else "data", else "items". Non-object elements are skipped.
std::vector<ApiVehicle> parseVehicles(const fw::Json& reply);
std::vector<Driver> parseDrivers(const fw::Json& reply);

}  // namespace app
