/*
 * Connects the administration screens to the repository and to the caller's own rights. The list
 * providers watch adminRepositoryProvider, so a new repository makes them load again. The caller's
 * rights come from the active membership, which also narrows the assignable roles through
 * assignableRoles. Work in flight is tied to the provider through the cancellable of its ref.
 */
#include "data/admin/admin_providers.h"

#include <state/ref.h>

#include <set>

#include "base/api/api_provider.h"
#include "data/admin/admin_policy.h"
#include "data/admin/rest_admin_repository.h"
#include "data/auth/auth_provider.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

using Repository = std::shared_ptr<AdminRepository>;

// Who is signed in, as far as cached administration data is concerned.
std::string signedInUserKey(const AuthState& state) {
  // Joins the three values into one comparable key, so a change in status, e-mail or user id
  // counts as another user, while other changes in the state leave the key as it was.
  return toString(state.status) + "|" + state.email.value_or("") + "|" + state.userId.value_or("");
}

// Takes its arguments by value because the coroutine is suspended while the request runs, and
// references to the provider's locals would dangle by then. The caller's rights are those read
// before the request began.
fw::Task<std::vector<RoleDef>> narrowedRoles(Repository repository, std::string orgId, bool platformAdmin,
                                             std::set<std::string> permissions, fw::Cancellable cancellable) {
  fw::Task<std::vector<RoleDef>> listed = repository->listAssignableRoles(std::move(orgId), std::move(cancellable));
  std::vector<RoleDef> roles = co_await std::move(listed);
  co_return assignableRoles(roles, platformAdmin, permissions);
}

}  // namespace

const fw::Provider<std::shared_ptr<AdminRepository>> adminRepositoryProvider([](fw::Ref& ref) -> Repository {
  // The results of these two watches are dropped on purpose: they only make the repository, and
  // the lists built on it, depend on the user and the organisation.
  ref.watch(authProvider, signedInUserKey);
  ref.watch(effectiveOrgIdProvider);
  return std::make_shared<RestAdminRepository>(ref.watch(apiProvider));
});

const fw::FutureProvider<std::vector<PermissionGroup>> permissionCatalogProvider([](fw::Ref& ref) {
  return ref.watch(adminRepositoryProvider)->permissionCatalog(ref.cancellable());
});

const fw::FutureProviderFamily<std::vector<RoleDef>, std::string> adminRolesProvider(
    [](fw::Ref& ref, const std::string& orgId) {
      return ref.watch(adminRepositoryProvider)->listRoles(orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<RoleDef>, std::string> assignableRolesProvider(
    [](fw::Ref& ref, const std::string& orgId) {
      const auto membership = ref.watch(adminActiveMembershipProvider);
      const bool platformAdmin = ref.watch(callerIsPlatformAdminProvider);
      // Stays empty without an active membership; the caller is then no platform administrator
      // either, so only roles that need no permission remain.
      std::set<std::string> permissions;
      if (membership) permissions.insert(membership->permissions.begin(), membership->permissions.end());
      return narrowedRoles(ref.watch(adminRepositoryProvider), orgId, platformAdmin, std::move(permissions),
                           ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::ProviderFamily<std::optional<std::vector<RoleDef>>, std::string> roleLabelSourceProvider(
    [](fw::Ref& ref, const std::string& orgId) -> std::optional<std::vector<RoleDef>> {
      const auto roles = ref.watch(adminRolesProvider(orgId));
      // A value that comes with an error is passed over, so a failed reload leads to the
      // assignable roles and not to the old list. Those are watched only after a failure, which
      // spares their request while the full list loads or has arrived.
      if (roles.hasValue() && !roles.hasError()) return roles.requireValue();
      if (!roles.hasError()) return std::nullopt;
      const auto assignable = ref.watch(assignableRolesProvider(orgId));
      if (assignable.hasError()) return std::nullopt;
      return assignable.valueOrNull();
    },
    fw::Lifespan::keepAlive);

const fw::Provider<std::optional<OrgMembership>> adminActiveMembershipProvider([](fw::Ref& ref) {
  return activeMembership(ref);
});

const fw::Provider<bool> callerIsPlatformAdminProvider([](fw::Ref& ref) {
  const auto membership = ref.watch(adminActiveMembershipProvider);
  return membership && (membership->hasRole("platform_admin") || membership->hasPermission("companies.manage"));
});

const fw::Provider<bool> canReviewAccessProvider([](fw::Ref& ref) {
  // Stops at the first right found; the permission providers are watched only while the answers
  // before them are false.
  if (ref.watch(callerIsPlatformAdminProvider)) return true;
  if (ref.watch(hasOrgPermissionProvider("users.manage"))) return true;
  return ref.watch(hasOrgPermissionProvider("users.requests.review"));
});

const fw::FutureProviderFamily<std::vector<Invitation>, std::string> adminInvitationsProvider(
    [](fw::Ref& ref, const std::string& orgId) {
      return ref.watch(adminRepositoryProvider)->listInvitations(orgId, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

// The query itself is the key, so each different query has its own cached list.
const fw::FutureProviderFamily<std::vector<AdminUser>, UsersQuery> adminUsersPageProvider(
    [](fw::Ref& ref, const UsersQuery& query) {
      return ref.watch(adminRepositoryProvider)->listUsers(query, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<AccessRequestPage, std::string> adminAccessRequestsProvider(
    [](fw::Ref& ref, const std::string& status) {
      return ref.watch(adminRepositoryProvider)->listAccessRequests(status, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app
