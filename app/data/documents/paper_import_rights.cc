/*
 * Computes whether papers may be imported, from the watched organisation id and permissions.
 */
#include "data/documents/paper_import_rights.h"

#include <state/state.h>

#include <optional>
#include <string>

#include "data/orgs/org_providers.h"

namespace app {

const fw::Provider<bool> canImportVehiclePapersProvider([](fw::Ref& ref) {
  const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return false;
  // Stops at the first right that is missing, so the ones after it are not watched in that pass.
  for (const char* right : {"maintenance.manage", "assistant.use", "vehicles.read"})
    if (!ref.watch(hasOrgPermissionProvider(right))) return false;
  return true;
});

}  // namespace app
