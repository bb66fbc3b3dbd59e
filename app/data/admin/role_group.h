#pragma once

#include <vector>

#include "data/admin/role_def.h"

namespace app {

// The sections in which roles are shown, in display order.
enum class RoleGroupKind { fleet, planning, other };

// One non-empty section of roles.
struct RoleGroup {
  RoleGroupKind kind = RoleGroupKind::other;
  std::vector<RoleDef> roles;

  bool operator==(const RoleGroup&) const = default;
};

// Why the caller may not manage a user; no value means no lock.
enum class TargetLock { self, platformAdmin, roleAboveCaller };

}  // namespace app
