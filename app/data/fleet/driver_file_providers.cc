/*
 * Wires the driver file's data into the provider graph: repository, single driver, record lists,
 * paged histories and permission flags. Each provider reads what it depends on with ref.watch, so
 * a new API client or changed rights make the dependants compute again. Only the driver record can
 * come from the offline store; the lists and pages go to the repository directly. Other providers
 * are touched only inside the lambdas, so building these globals does not depend on another file's
 * globals being ready.
 */
#include "data/fleet/driver_file_providers.h"

#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "data/fleet/store_for.h"
#include "data/local/local_rows.h"
#include "data/orgs/org_providers.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"

namespace app {

namespace {

// One name for three uses that must agree: the readiness check, the row lookup and the revision
// watched by driverDetailProvider.
constexpr const char* kDriversScope = "drivers";

// The driver's composed row when the store has snapshotted the drivers, else the server's
// record.
fw::Task<Driver> localFirstDriver(std::shared_ptr<LocalStore> store,
                                  std::shared_ptr<DioDriverFileRepository> repository, std::string driverId,
                                  fw::Cancellable cancellable) {
  // Store and repository are held by value in this coroutine, so both outlive the suspensions
  // below even if the provider is released meanwhile.
  const bool ready = co_await store->ready(kDriversScope);
  if (ready) {
    LocalRows rows(store->engine()->db());
    fw::Task<std::optional<fw::Json>> reading = rows.composedRow(kDriversScope, driverId);
    const std::optional<fw::Json> row = co_await std::move(reading);
    // A ready store may still lack this driver; control then falls through to the server instead
    // of reporting the driver missing.
    if (row) co_return Driver::fromJson(*row);
  }
  fw::Task<Driver> asking = repository->driver(driverId, std::move(cancellable));
  co_return co_await std::move(asking);
}

// The shape shared by the repository's unpaged record lists, so that one loader serves them;
// incidents and availability take a page and do not fit.
template <class T>
using ListOperation = fw::Task<std::vector<T>> (DioDriverFileRepository::*)(const std::string&, fw::Cancellable) const;

template <class T>
fw::FutureProviderFamily<std::vector<T>, std::string> listLoader(ListOperation<T> operation) {
  // The operation is captured as a member pointer and applied to whichever repository is current
  // when a driver's list is loaded.
  return fw::FutureProviderFamily<std::vector<T>, std::string>(
      [operation](fw::Ref& ref, const std::string& driverId) {
        const std::shared_ptr<DioDriverFileRepository> repository = ref.watch(driverFileRepositoryProvider);
        return ((*repository).*operation)(driverId, ref.cancellable());
      },
      fw::Lifespan::autoDispose);
}

}  // namespace

const fw::Provider<std::shared_ptr<DioDriverFileRepository>> driverFileRepositoryProvider([](fw::Ref& ref) {
  return std::make_shared<DioDriverFileRepository>(ref.watch(apiProvider));
});

const fw::FutureProviderFamily<Driver, std::string> driverDetailProvider(
    [](fw::Ref& ref, const std::string& driverId) {
      const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
      std::shared_ptr<DioDriverFileRepository> repository = ref.watch(driverFileRepositoryProvider);
      std::shared_ptr<LocalStore> store = storeFor(ref, orgId.value_or(""));
      if (!store) return repository->driver(driverId, ref.cancellable());
      // Watched only when a store is in use: a change in the scope then runs this provider again
      // and the row is read afresh.
      ref.watch(scopeRevisionProvider(kDriversScope));
      return localFirstDriver(std::move(store), std::move(repository), driverId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<std::vector<DriverLicense>, std::string> driverLicensesProvider =
    listLoader<DriverLicense>(&DioDriverFileRepository::licenses);
const fw::FutureProviderFamily<std::vector<DriverCertification>, std::string> driverCertificationsProvider =
    listLoader<DriverCertification>(&DioDriverFileRepository::certifications);
const fw::FutureProviderFamily<std::vector<DriverContact>, std::string> driverContactsProvider =
    listLoader<DriverContact>(&DioDriverFileRepository::contacts);
const fw::FutureProviderFamily<std::vector<DriverDocument>, std::string> driverDocumentsProvider =
    listLoader<DriverDocument>(&DioDriverFileRepository::documents);
const fw::FutureProviderFamily<std::vector<DriverAssignment>, std::string> driverAssignmentsProvider =
    listLoader<DriverAssignment>(&DioDriverFileRepository::assignments);

// The key carries the page, so each page of a driver is its own entry: {"7", 1} and {"7", 2} are
// loaded separately.
const fw::FutureProviderFamily<std::vector<DriverIncident>, DriverPage> driverIncidentsProvider(
    [](fw::Ref& ref, const DriverPage& key) {
      const std::shared_ptr<DioDriverFileRepository> repository = ref.watch(driverFileRepositoryProvider);
      return repository->incidents(key.driverId, key.page, ref.cancellable());
    },
    fw::Lifespan::autoDispose);
const fw::FutureProviderFamily<std::vector<AvailabilityEntry>, DriverPage> driverAvailabilityProvider(
    [](fw::Ref& ref, const DriverPage& key) {
      const std::shared_ptr<DioDriverFileRepository> repository = ref.watch(driverFileRepositoryProvider);
      return repository->availability(key.driverId, key.page, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

const fw::Provider<bool> canReadDriverFileProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("drivers.read"));
});
const fw::Provider<bool> canReadAssignmentsProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("drivers.read"));
});
const fw::Provider<bool> canEditDriverFileProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("drivers.update"));
});
// Documents follow the same right as the other records, so the two flags change together.
const fw::Provider<bool> canManageDriverDocumentsProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("drivers.update"));
});
// Assigning hangs on a missions right: a user may edit driver files and still not assign vehicles.
const fw::Provider<bool> canManageAssignmentsProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("missions.manage"));
});

}  // namespace app
