#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/admin/admin_user.h"
#include "data/admin/role_def.h"
#include "data/admin/role_group.h"

// What the client offers in the people administration. The server enforces its own
// rules; these only keep the screens from offering what the caller cannot do.
namespace app {

// The roles in the fleet, planning and other sections, in that order, empty sections
// left out. "storekeeper" and "approver" stay only when their code is in `held`.
std::vector<RoleGroup> groupRolesByApp(const std::vector<RoleDef>& roles, const std::set<std::string>& held = {});

// The active roles the caller may grant: all of them for a platform administrator, else
// those other than "platform_admin" whose every permission the caller holds.
std::vector<RoleDef> assignableRoles(const std::vector<RoleDef>& roles, bool callerIsPlatformAdmin,
                                     const std::set<std::string>& callerPermissions);

std::optional<TargetLock> targetLock(const AdminUser& user, const std::set<std::string>& assignableCodes,
                                     bool callerIsPlatformAdmin, const std::optional<std::string>& callerId,
                                     const std::string& orgId);

}  // namespace app
