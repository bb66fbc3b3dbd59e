#include "data/geofences/geofence_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"

namespace app {

namespace {

fw::Task<std::vector<Geofence>> noZones() { co_return std::vector<Geofence>{}; }

}  // namespace

const fw::Provider<std::shared_ptr<GeofenceRepository>> geofenceRepositoryProvider([](fw::Ref& ref) {
  std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
  std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
  const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
  const bool ours = store && orgId && !orgId->empty() && store->engine()->orgId() == *orgId;
  return std::make_shared<GeofenceRepository>(std::move(api), ours ? std::move(store) : nullptr);
});

const fw::Provider<bool> canReadGeofencesProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider(std::string("gps.geofences.read"))) ||
         ref.watch(hasOrgPermissionProvider(std::string("gps.geofences.manage")));
});

const fw::Provider<bool> canManageGeofencesProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider(std::string("gps.geofences.manage")));
});

const fw::FutureProviderFamily<std::vector<Geofence>, std::optional<std::string>> geofencesProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) -> fw::Task<std::vector<Geofence>> {
      if (!orgId || orgId->empty() || !ref.watch(canReadGeofencesProvider)) return noZones();
      ref.watch(scopeRevisionProvider(std::string("geofences")));
      std::shared_ptr<GeofenceRepository> repository = ref.watch(geofenceRepositoryProvider);
      return repository->list(*orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app
