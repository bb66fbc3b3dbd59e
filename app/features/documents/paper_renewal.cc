#include "features/documents/paper_renewal.h"

#include <state/state.h>

#include "data/orgs/org_providers.h"

namespace app {

bool canRenewPaper(fw::Ref& ref, const RenewTarget& target, bool listen) {
  const auto& permission = hasOrgPermissionProvider(target.isDriverLicence() ? "drivers.update" : "maintenance.manage");
  return listen ? ref.watch(permission) : ref.read(permission);
}

const fw::Provider<RenewFormOpener> renewFormOpenerProvider([](fw::Ref&) { return RenewFormOpener(); });

}  // namespace app
