/*
 * Wires the category repository to the API client and offers the list and the create permission to
 * screens. Each provider watches what it is built from, so a new API client leads to a new
 * repository and a fresh list.
 */
#include "data/vehicle_categories/vehicle_category_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"

namespace app {

const fw::Provider<std::shared_ptr<VehicleCategoryRepository>> vehicleCategoryRepositoryProvider([](fw::Ref& ref) {
  return std::shared_ptr<VehicleCategoryRepository>(
      std::make_shared<DioVehicleCategoryRepository>(ref.watch(apiProvider)));
});

const fw::FutureProviderFamily<std::vector<VehicleCategory>, std::string> vehicleCategoriesProvider(
    [](fw::Ref& ref, const std::string& orgId) {
      // Passing the ref's cancellable ties the request to the provider's lifetime.
      return ref.watch(vehicleCategoryRepositoryProvider)->list(orgId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

const fw::Provider<bool> canCreateVehicleCategoryProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("vehicles.create"));
});

}  // namespace app
