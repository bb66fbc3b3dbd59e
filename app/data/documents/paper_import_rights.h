#pragma once

#include <state/provider.h>

namespace app {

// True when the effective organisation id is not empty and the member holds
// "maintenance.manage", "assistant.use" and "vehicles.read": who may import a vehicle's
// papers from photos.
extern const fw::Provider<bool> canImportVehiclePapersProvider;

}  // namespace app
