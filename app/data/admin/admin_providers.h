#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/admin/access_request_page.h"
#include "data/admin/admin_repository.h"
#include "data/admin/admin_user.h"
#include "data/admin/invitation.h"
#include "data/admin/permission_group.h"
#include "data/admin/role_def.h"
#include "data/admin/users_query.h"
#include "data/orgs/org_membership.h"

// What the administration screens read. The lists stay cached until a screen invalidates
// or refreshes them, and all of them depend on the repository, which is built again when
// the API client, the signed-in user or the effective organisation changes: the next
// person at this desktop never sees the lists loaded for the previous one.
namespace app {

extern const fw::Provider<std::shared_ptr<AdminRepository>> adminRepositoryProvider;

extern const fw::FutureProvider<std::vector<PermissionGroup>> permissionCatalogProvider;
extern const fw::FutureProviderFamily<std::vector<RoleDef>, std::string> adminRolesProvider;
// The server's assignable roles narrowed by assignableRoles for the caller.
extern const fw::FutureProviderFamily<std::vector<RoleDef>, std::string> assignableRolesProvider;
// The organisation's roles once loaded; the assignable roles when those failed; none
// while loading or when both failed.
extern const fw::ProviderFamily<std::optional<std::vector<RoleDef>>, std::string> roleLabelSourceProvider;

extern const fw::Provider<std::optional<OrgMembership>> adminActiveMembershipProvider;
// The "platform_admin" role or the "companies.manage" permission in the active membership.
extern const fw::Provider<bool> callerIsPlatformAdminProvider;
// A platform administrator, else "users.manage", else "users.requests.review".
extern const fw::Provider<bool> canReviewAccessProvider;

extern const fw::FutureProviderFamily<std::vector<Invitation>, std::string> adminInvitationsProvider;
extern const fw::FutureProviderFamily<std::vector<AdminUser>, UsersQuery> adminUsersPageProvider;
// Keyed by status: "pending", "approved" or "rejected".
extern const fw::FutureProviderFamily<AccessRequestPage, std::string> adminAccessRequestsProvider;

}  // namespace app
