/*
 * Wires the vehicle file's repository, the user's vehicle rights and the loaders of a vehicle's
 * records into providers. The loaders watch the repository provider and pass on a cancellable
 * taken from their own ref, so a request is tied to the entry that started it. The three paged
 * histories share one loader and differ only in the repository method they call.
 */
#include "data/fleet/vehicle_file_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"

namespace app {

namespace {

// A pointer to a const repository method that takes a vehicle id, a page number and a cancellable,
// and returns a task for a list of T.
template <class T>
using PageOperation = fw::Task<std::vector<T>> (VehicleFileRepository::*)(std::string, int, fw::Cancellable) const;

template <class T>
fw::FutureProviderFamily<std::vector<T>, VehicleFilePage> pageLoader(PageOperation<T> operation) {
  return fw::FutureProviderFamily<std::vector<T>, VehicleFilePage>(
      [operation](fw::Ref& ref, const VehicleFilePage& key) {
        const std::shared_ptr<VehicleFileRepository> repository = ref.watch(vehicleFileRepositoryProvider);
        // The pointer is dereferenced first because std::shared_ptr has no ->* operator.
        return ((*repository).*operation)(key.vehicleId, key.page, ref.cancellable());
      },
      fw::Lifespan::autoDispose);
}

}  // namespace

const fw::Provider<std::shared_ptr<VehicleFileRepository>> vehicleFileRepositoryProvider([](fw::Ref& ref) {
  // Watches the client, the permission snapshots and the effective organisation: a change of any
  // of them builds a new repository. The explicit conversion gives the lambda the interface
  // pointer as its return type.
  return std::shared_ptr<VehicleFileRepository>(std::make_shared<DioVehicleFileRepository>(
      ref.watch(apiProvider), ref.watch(permissionSnapshotsProvider), ref.watch(effectiveOrgIdProvider)));
});

const fw::Provider<bool> canReadVehicleFileProvider([](fw::Ref& ref) {
  // The second right is watched only while the first is denied. That is enough: a change of the
  // first runs this again.
  return ref.watch(hasOrgPermissionProvider("vehicles.read")) ||
         ref.watch(hasOrgPermissionProvider("vehicles.read_assigned"));
});
const fw::Provider<bool> canUpdateVehicleProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("vehicles.update"));
});
const fw::Provider<bool> canCreateVehicleProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("vehicles.create"));
});

// Specifications are not paged, so the bare vehicle id is the key and the shared page loader is
// not used.
const fw::FutureProviderFamily<std::vector<VehicleSpec>, std::string> vehicleSpecsProvider(
    [](fw::Ref& ref, const std::string& vehicleId) {
      const std::shared_ptr<VehicleFileRepository> repository = ref.watch(vehicleFileRepositoryProvider);
      return repository->specifications(vehicleId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

// The method passed here is only stored at start-up; the repository is looked up when an entry is
// loaded.
const fw::FutureProviderFamily<std::vector<VehicleInspection>, VehicleFilePage> vehicleInspectionsProvider =
    pageLoader<VehicleInspection>(&VehicleFileRepository::inspections);
const fw::FutureProviderFamily<std::vector<OdometerReading>, VehicleFilePage> vehicleOdometerProvider =
    pageLoader<OdometerReading>(&VehicleFileRepository::odometer);
const fw::FutureProviderFamily<std::vector<VehicleStatusChange>, VehicleFilePage> vehicleStatusHistoryProvider =
    pageLoader<VehicleStatusChange>(&VehicleFileRepository::statusHistory);

}  // namespace app
