/*
 * Derives the active organisation, and what the user may do in it, through a chain of watched
 * providers. The memberships and the chosen id feed effectiveOrgIdProvider; activeMembership joins
 * its result with the list, and the role, permission and time-zone providers apply the shared
 * rules. While the list loads or after it failed no membership is active, so the role and
 * permission answers are false and the zone is the default.
 */
#include "data/orgs/org_providers.h"

#include <async/completer.h>

#include "data/me/me_provider.h"
#include "data/orgs/org_rules.h"

namespace app {

namespace {

using Memberships = std::vector<OrgMembership>;

// The memberships of a settled document. While the document loads, the task waits; the
// provider is computed again, and this task dropped, when the document changes.
fw::Task<Memberships> membershipsOf(fw::AsyncValue<MeData> me) {
  if (me.hasError()) std::rethrow_exception(me.exception());
  if (me.isLoading()) co_await fw::Completer<bool>().wait();
  co_return me.requireValue().memberships;
}

// The current list, none while it loads and after it failed.
std::optional<Memberships> currentMemberships(fw::Ref& ref) {
  auto orgs = ref.watch(orgsProvider);
  // Tested before the value, so that a failed state counts as no list even if it still carries an
  // earlier one.
  if (orgs.hasError()) return std::nullopt;
  return orgs.valueOrNull();
}

}  // namespace

const fw::FutureProvider<Memberships> orgsProvider([](fw::Ref& ref) { return membershipsOf(ref.watch(meProvider)); });

const fw::StateProvider<std::optional<std::string>> selectedOrgProvider([](fw::Ref&) {
  return std::optional<std::string>();
});

const fw::StateProvider<bool> startupOrgSettledProvider([](fw::Ref&) { return false; });

const fw::Provider<std::optional<std::string>> effectiveOrgIdProvider([](fw::Ref& ref) -> std::optional<std::string> {
  const auto chosen = ref.watch(selectedOrgProvider);
  // A list that is not there is treated as an empty one here, so a chosen id still takes effect
  // while the memberships load.
  auto memberships = currentMemberships(ref).value_or(Memberships{});
  // The start-up choice always takes an only membership; among several it may take any.
  const bool known = (chosen && !chosen->empty()) || memberships.size() == 1 || ref.watch(startupOrgSettledProvider);
  // With memberships "a" and "b" and no choice this gives none until start-up is settled, and "a"
  // afterwards.
  if (!known) return std::nullopt;
  return effectiveOrgIdOf(memberships, chosen);
});

// Both providers are watched before the first return, so the caller is computed again when either
// changes, even if the result was none.
std::optional<OrgMembership> activeMembership(fw::Ref& ref) {
  auto effectiveId = ref.watch(effectiveOrgIdProvider);
  auto memberships = currentMemberships(ref);
  if (!memberships) return std::nullopt;
  return activeMembershipOf(*memberships, effectiveId);
}

const fw::ProviderFamily<bool, std::string> hasOrgPermissionProvider(
    [](fw::Ref& ref, const std::string& key) { return hasOrgPermission(activeMembership(ref), key); },
    fw::Lifespan::keepAlive);

const fw::Provider<std::optional<ActiveOrgPermissions>> activeOrgPermissionsProvider(
    [](fw::Ref& ref) -> std::optional<ActiveOrgPermissions> {
      auto active = activeMembership(ref);
      if (!active) return std::nullopt;
      // Only the id and the permissions are passed on, so a change of name or role alone gives an
      // equal value.
      return ActiveOrgPermissions{active->orgId, active->permissions};
    });

// Passes the missing list on as none instead of an empty one; either way the rule answers with the
// default zone.
const fw::Provider<std::string> orgTimezoneProvider([](fw::Ref& ref) {
  auto effectiveId = ref.watch(effectiveOrgIdProvider);
  return orgTimezoneOf(currentMemberships(ref), effectiveId);
});

const fw::Provider<bool> isDriverMemberProvider([](fw::Ref& ref) { return isDriverMember(activeMembership(ref)); });

const fw::Provider<bool> canManageFleetProvider([](fw::Ref& ref) { return canManageFleet(activeMembership(ref)); });

const fw::Provider<bool> canManageMissionsProvider([](fw::Ref& ref) {
  if (!activeMembership(ref)) return false;
  return ref.watch(hasOrgPermissionProvider("missions.manage"));
});

const fw::ProviderFamily<bool, std::string> driverPermissionProvider(
    [](fw::Ref& ref, const std::string& key) {
      if (!activeMembership(ref)) return false;
      return ref.watch(hasOrgPermissionProvider(key));
    },
    fw::Lifespan::keepAlive);

const fw::Provider<bool> belongsInThisAppProvider([](fw::Ref&) { return true; });

}  // namespace app
