#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>

#include "data/vehicle_page/vehicle_place.h"

namespace app {

// The place of one vehicle, keyed by vehicle id, from GET /vehicles/<id>/place (the id
// as one encoded path segment). None for an empty answer and for a refusal with 403 (no
// right to see places) or 404 (the vehicle has no place); an answer that is not a JSON
// object and every other failure are the value's error. Released when no screen watches
// it.
extern const fw::FutureProviderFamily<std::optional<VehiclePlace>, std::string> vehiclePlaceProvider;

}  // namespace app
