#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>
#include <state/ref.h>
#include <state/state_provider.h>

#include <optional>
#include <string>
#include <vector>

#include "data/orgs/active_org_permissions.h"
#include "data/orgs/org_membership.h"

// The memberships of the signed-in user and every value derived from them. None of these
// sends a request of its own: the memberships come from the "me" document.
namespace app {

// The memberships of the "me" document, in the server's order; fails when it fails.
extern const fw::FutureProvider<std::vector<OrgMembership>> orgsProvider;

// The organisation the user chose; empty at start. Set by resolveStartupOrg and by the
// organisation choice.
extern const fw::StateProvider<std::optional<std::string>> selectedOrgProvider;

// Whether the start-up organisation is settled: false at start and while
// resolveStartupOrg runs, true once it has chosen (or found nothing to choose).
extern const fw::StateProvider<bool> startupOrgSettledProvider;

// The organisation that requests and local stores are scoped to. Without a chosen
// organisation, and with other than one membership, it is unknown until the start-up
// organisation is settled, so that nothing opens or synchronises the first membership's
// organisation before the saved one is selected; then the first membership's.
extern const fw::Provider<std::optional<std::string>> effectiveOrgIdProvider;

extern const fw::ProviderFamily<bool, std::string> hasOrgPermissionProvider;
extern const fw::Provider<std::optional<ActiveOrgPermissions>> activeOrgPermissionsProvider;
extern const fw::Provider<std::string> orgTimezoneProvider;
extern const fw::Provider<bool> isDriverMemberProvider;
extern const fw::Provider<bool> canManageFleetProvider;
extern const fw::Provider<bool> canManageMissionsProvider;
extern const fw::ProviderFamily<bool, std::string> driverPermissionProvider;
// Whether the signed-in user belongs in this application profile: always, in this build.
extern const fw::Provider<bool> belongsInThisAppProvider;

// The membership of the effective organisation, watched through `ref`: each provider that
// needs it runs this inside its own computation, so that it depends on the effective id
// and the memberships itself.
std::optional<OrgMembership> activeMembership(fw::Ref& ref);

}  // namespace app
