/*
 * Works out what the people administration offers a caller: roles sorted into sections, the roles
 * that may be granted, and the reason why a user is locked against changes. The functions keep no
 * state and copy the roles they return out of the lists passed in. Two fixed code lists decide
 * both which section a role belongs to and its place there.
 */
#include "data/admin/admin_policy.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace app {

namespace {

constexpr std::array<std::string_view, 4> kFleetCodes{"company_admin", "fleet_editor", "fleet_viewer", "driver"};
constexpr std::array<std::string_view, 8> kPlanningCodes{
    "planner",        "planning_assistant", "delivery_clerk", "production_manager",
    "batch_operator", "lab_technician",     "qhse_manager",   "commercial"};
constexpr std::string_view kPlatformAdmin = "platform_admin";

bool heldBack(const std::string& code) { return code == "storekeeper" || code == "approver"; }

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& codes, const std::string& code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

template <std::size_t N>
void emitListed(std::vector<RoleGroup>& groups, RoleGroupKind kind, const std::array<std::string_view, N>& codes,
                const std::map<std::string, const RoleDef*, std::less<>>& byCode) {
  RoleGroup group{kind, {}};
  // Walks the fixed codes, not the roles, so the section keeps the order of the list: "driver"
  // followed by "company_admin" comes out as "company_admin", "driver".
  for (auto code : codes) {
    if (auto it = byCode.find(code); it != byCode.end()) group.roles.push_back(*it->second);
  }
  if (!group.roles.empty()) groups.push_back(std::move(group));
}

}  // namespace

std::vector<RoleGroup> groupRolesByApp(const std::vector<RoleDef>& roles, const std::set<std::string>& held) {
  // Pointers into `roles`, valid for this call only; the groups receive copies.
  std::vector<const RoleDef*> kept;
  for (const auto& role : roles) {
    if (!heldBack(role.code) || held.count(role.code)) kept.push_back(&role);
  }
  std::map<std::string, const RoleDef*, std::less<>> byCode;
  for (const RoleDef* role : kept) byCode[role->code] = role;  // the later of two equal codes wins

  std::vector<RoleGroup> groups;
  emitListed(groups, RoleGroupKind::fleet, kFleetCodes, byCode);
  emitListed(groups, RoleGroupKind::planning, kPlanningCodes, byCode);
  RoleGroup other{RoleGroupKind::other, {}};
  // Goes through `kept` and not `byCode`, so these roles stay in input order and equal codes are
  // not merged here, unlike in the two listed sections.
  for (const RoleDef* role : kept) {
    if (!listed(kFleetCodes, role->code) && !listed(kPlanningCodes, role->code)) other.roles.push_back(*role);
  }
  if (!other.roles.empty()) groups.push_back(std::move(other));
  return groups;
}

std::vector<RoleDef> assignableRoles(const std::vector<RoleDef>& roles, bool callerIsPlatformAdmin,
                                     const std::set<std::string>& callerPermissions) {
  std::vector<RoleDef> result;
  for (const auto& role : roles) {
    if (!role.isActive) continue;
    if (!callerIsPlatformAdmin) {
      if (role.code == kPlatformAdmin) continue;
      // A role without permissions counts as covered, since all_of is true for an empty range.
      const bool covered = std::all_of(role.permissions.begin(), role.permissions.end(),
                                       [&](const std::string& key) { return callerPermissions.count(key) > 0; });
      if (!covered) continue;
    }
    result.push_back(role);
  }
  return result;
}

std::optional<TargetLock> targetLock(const AdminUser& user, const std::set<std::string>& assignableCodes,
                                     bool callerIsPlatformAdmin, const std::optional<std::string>& callerId,
                                     const std::string& orgId) {
  // Comes before the platform administrator's exemption, so that even such a caller is locked out
  // of their own account here.
  if (callerId && *callerId == user.id) return TargetLock::self;
  if (callerIsPlatformAdmin) return std::nullopt;
  if (user.isPlatformAdmin()) return TargetLock::platformAdmin;
  const auto roles = user.rolesIn(orgId);
  // One code outside the assignable set is enough: with only "driver" assignable, a user holding
  // "driver" and "planner" is locked. A user without roles in this organisation is not.
  const bool above = std::any_of(roles.begin(), roles.end(),
                                 [&](const std::string& code) { return assignableCodes.count(code) == 0; });
  if (above) return TargetLock::roleAboveCaller;
  return std::nullopt;
}

}  // namespace app
