/*
 * Serves the client list for an organisation and a search text. Permission and organisation are
 * checked first, then the local revisions are followed, and only then is the repository asked.
 */
#include "data/crm/crm_clients_provider.h"

#include <state/ref.h>

#include "data/crm/crm_providers.h"
#include "data/crm/crm_repository.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"

namespace app {

namespace {

fw::Task<std::vector<CrmClient>> noClients() { co_return std::vector<CrmClient>(); }

}  // namespace

const fw::FutureProviderFamily<std::vector<CrmClient>, CrmClientsKey> crmClientsProvider(
    [](fw::Ref& ref, const CrmClientsKey& key) -> fw::Task<std::vector<CrmClient>> {
      // With "crm.read" held, the second permission is not watched; losing the first reruns this
      // code, which then looks at "crm.manage".
      const bool mayRead =
          ref.watch(hasOrgPermissionProvider("crm.read")) || ref.watch(hasOrgPermissionProvider("crm.manage"));
      if (!mayRead || !key.orgId || key.orgId->empty()) return noClients();
      // The values are ignored: watching alone causes the reload.
      ref.watch(scopeRevisionProvider("customers"));
      ref.watch(scopeRevisionProvider("crmActivities"));
      return ref.watch(crmRepositoryProvider)->clients(*key.orgId, key.search, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app

std::size_t std::hash<app::CrmClientsKey>::operator()(const app::CrmClientsKey& key) const noexcept {
  const std::hash<std::string> h;
  // Equal keys must hash equally; with both parts unset the result is 7 * 31 + 11 = 228.
  return (key.orgId ? h(*key.orgId) : 7u) * 31u + (key.search ? h(*key.search) : 11u);
}
