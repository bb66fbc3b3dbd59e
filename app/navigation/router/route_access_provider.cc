#include "navigation/router/route_access_provider.h"

#include <memory>
#include <optional>

#include "data/auth/auth_provider.h"
#include "navigation/router/route_permissions.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

// The last access computed from a membership list that was there, for the current
// sign-in. A reload of "me" leaves the list without a value for a while (and a failed
// reload for good); the memberships still count as loaded then, with the permissions
// they last gave, so a reload never throws the user off the page.
using SettledAccess = std::shared_ptr<std::optional<RouteAccess>>;

const fw::Provider<SettledAccess> lastSettledAccessProvider([](fw::Ref&) {
  return std::make_shared<std::optional<RouteAccess>>();
});

}  // namespace

const fw::Provider<RouteAccess> routeAccessProvider([](fw::Ref& ref) {
  RouteAccess access;
  access.status = ref.watch(authProvider, [](const AuthState& state) { return state.status; });
  SettledAccess settled = ref.read(lastSettledAccessProvider);
  if (access.status != AuthStatus::authenticated) {
    settled->reset();
    return access;
  }
  auto memberships = ref.watch(orgsProvider);
  access.belongsInThisApp = ref.watch(belongsInThisAppProvider);
  // Watched in every case, so that the access follows the permissions once they return.
  for (auto key : routePermissionKeys())
    if (ref.watch(hasOrgPermissionProvider(std::string(key)))) access.heldKeys.emplace_back(key);
  // Memberships without the organisation chosen yet hold no rights for a moment: judged
  // then, every page would be refused and sent home just after a sign-in.
  const bool orgPending = memberships.hasValue() && !memberships.valueOrNull()->empty() &&
                          !ref.watch(effectiveOrgIdProvider).has_value();
  if (!memberships.hasValue() || orgPending) {
    if (*settled) return **settled;
    return access;
  }
  access.membershipsLoaded = true;
  access.hasMemberships = !memberships.valueOrNull()->empty();
  *settled = access;
  return access;
});

}  // namespace app
