#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/vehicle_categories/vehicle_category_repository.h"

namespace app {

// The categories' repository, over the container's API client.
extern const fw::Provider<std::shared_ptr<VehicleCategoryRepository>> vehicleCategoryRepositoryProvider;
// An organisation's categories, keyed by its id; released when no screen watches them.
extern const fw::FutureProviderFamily<std::vector<VehicleCategory>, std::string> vehicleCategoriesProvider;
// Whether the user may add categories ("vehicles.create" in the effective organisation).
extern const fw::Provider<bool> canCreateVehicleCategoryProvider;

}  // namespace app
