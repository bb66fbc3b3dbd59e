/*
 * Constructs ProductionApi and provides it from the current client, organisation and permission
 * snapshots.
 */
#include "data/production/production_api.h"

#include <state/ref.h>

#include <utility>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/permission_snapshots.h"
#include "data/sync/store_providers.h"

namespace app {

// Shares ownership of the client and the snapshots.
ProductionApi::ProductionApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                             std::shared_ptr<const PermissionSnapshots> snapshots)
    : api_(std::move(api)), orgId_(std::move(orgId)), snapshots_(std::move(snapshots)) {}

const fw::Provider<std::shared_ptr<ProductionApi>> productionApiProvider([](fw::Ref& ref) {
  // All three are watched, so a change of organisation builds a new object instead of leaving the
  // old orgId_ in use.
  return std::make_shared<ProductionApi>(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider),
                                         ref.watch(permissionSnapshotsProvider));
});

}  // namespace app
