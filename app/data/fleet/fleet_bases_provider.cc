/*
 * Exposes the bases of an organisation and the permissions around them. The list waits for the
 * company sites to settle and passes them through basesFrom; a failure is handed to the log call
 * and becomes an empty list, so those who watch it see no error.
 */
#include "data/fleet/fleet_bases_provider.h"

#include <state/ref.h>

#include "base/api/api_failure.h"
#include "data/orgs/org_providers.h"
#include "data/sites/map_site_providers.h"
#include "data/sites/settled_value.h"
#include "data/sites/site_providers.h"

namespace app {

namespace {

fw::Task<std::vector<FleetBase>> noBases() { co_return std::vector<FleetBase>(); }

fw::Task<std::vector<FleetBase>> basesOf(fw::AsyncValue<std::vector<CompanySite>> sites) {
  try {
    auto settling = settledValue(std::move(sites));
    // Awaited inside the try, so that a failure of the sites is caught here.
    const std::vector<CompanySite> all = co_await std::move(settling);
    co_return basesFrom(all);
  } catch (...) {
    logUnlessCancelled("bases: ", "company sites", std::current_exception());
  }
  co_return std::vector<FleetBase>();
}

}  // namespace

const fw::Provider<bool> canSeeBasesProvider([](fw::Ref& ref) { return ref.watch(canSeeSitesOnMapProvider); });

const fw::Provider<bool> canManageBasesProvider([](fw::Ref& ref) {
  return ref.watch(hasOrgPermissionProvider("sites.manage"));
});

const fw::FutureProviderFamily<std::vector<FleetBase>, std::optional<std::string>> fleetBasesProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      // Without permission the sites provider is not watched, so this list does not cause the
      // sites to be loaded.
      if (!orgId || orgId->empty() || !ref.watch(canSeeBasesProvider)) return noBases();
      return basesOf(ref.watch(companySitesProvider(orgId)));
    },
    fw::Lifespan::autoDispose);

}  // namespace app
