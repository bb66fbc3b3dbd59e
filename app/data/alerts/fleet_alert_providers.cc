/*
 * Wires the alerts data into the provider graph: the repository is chosen from the API client and
 * the offline store, the service wraps the repository, and the families call the service. Each
 * step watches the one it is built on, so a change of the store reaches the lists. The alert and
 * rule families also watch the revision of their scope.
 */
#include "data/alerts/fleet_alert_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/alerts/dio_fleet_alert_repository.h"
#include "data/alerts/local_fleet_alert_repository.h"
#include "data/orgs/org_providers.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"

namespace app {

const fw::Provider<std::shared_ptr<const FleetAlertRepository>> fleetAlertRepositoryProvider(
    [](fw::Ref& ref) -> std::shared_ptr<const FleetAlertRepository> {
      // Needed in both cases: alone it serves the requests, and under the local repository it
      // answers what the store cannot.
      auto remote = std::make_shared<DioFleetAlertRepository>(ref.watch(apiProvider));
      std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
      if (!store) return remote;
      return std::make_shared<LocalFleetAlertRepository>(std::move(store), std::move(remote));
    });

const fw::Provider<std::shared_ptr<const FleetAlertService>> fleetAlertServiceProvider([](fw::Ref& ref) {
  return std::make_shared<const FleetAlertService>(ref.watch(fleetAlertRepositoryProvider));
});

const fw::FutureProviderFamily<AlertFeedPage, AlertFeedRequest> fleetAlertFeedProvider(
    [](fw::Ref& ref, const AlertFeedRequest& request) {
      // Watched for the dependency alone; the value is not used. The name must be the scope under
      // which the local repository announces its writes.
      ref.watch(scopeRevisionProvider(std::string("fleetAlerts")));
      return ref.watch(fleetAlertServiceProvider)->list(request, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::optional<FleetAlertEntry>, std::string> fleetAlertByIdProvider(
    [](fw::Ref& ref, const std::string& id) {
      ref.watch(scopeRevisionProvider(std::string("fleetAlerts")));
      return ref.watch(fleetAlertServiceProvider)->getAlert(id, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<AlertTriggerCatalogue, std::optional<std::string>> fleetAlertTriggersProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      // No revision is watched, as the local repository passes the catalogue straight to the
      // remote one and keeps no rows of it.
      return ref.watch(fleetAlertServiceProvider)->listTriggers(orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<AlertRule>, std::optional<std::string>> fleetAlertRulesProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      ref.watch(scopeRevisionProvider(std::string("alertRules")));
      return ref.watch(fleetAlertServiceProvider)->listRules(orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::Provider<bool> canManageAlertRulesProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider(std::string("alerts.manage")));
});

}  // namespace app
