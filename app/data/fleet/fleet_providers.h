#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/driver.h"
#include "data/fleet/vehicle_detail.h"

namespace app {

// The organisation's vehicles and drivers, keyed by organisation id (callers pass the
// effective one). An absent or empty id gives an empty list without a request. With the
// offline store open for that organisation the lists are local first, sorted by name,
// and recomputed whenever local rows of their scopes change ("vehicles" also follows
// "drivers", whose rows it embeds); otherwise they are the server's, in its order. Kept
// for the life of the container; screens invalidate them after a write.
extern const fw::FutureProviderFamily<std::vector<ApiVehicle>, std::optional<std::string>> vehiclesProvider;
extern const fw::FutureProviderFamily<std::vector<Driver>, std::optional<std::string>> driversProvider;

// One vehicle for its detail and edit screens, always from the server.
extern const fw::FutureProviderFamily<VehicleDetail, std::string> vehicleDetailProvider;

}  // namespace app
