/*
 * Decides which organisation is in force and what its member may do. effectiveOrgIdOf settles the
 * id, activeMembershipOf finds the entry with that id, and the role and permission tests work on
 * that entry, answering false when there is none.
 */
#include "data/orgs/org_rules.h"

#include <algorithm>

namespace app {

namespace {

bool isMember(const std::vector<OrgMembership>& memberships, const std::string& orgId) {
  return std::any_of(memberships.begin(), memberships.end(), [&](const auto& m) { return m.orgId == orgId; });
}

template <std::size_t N>
bool holdsAny(const OrgMembership& membership, const std::array<std::string_view, N>& keys) {
  return std::any_of(keys.begin(), keys.end(), [&](std::string_view key) { return membership.hasPermission(key); });
}

}  // namespace

std::optional<std::string> effectiveOrgIdOf(const std::vector<OrgMembership>& memberships,
                                            const std::optional<std::string>& chosen) {
  if (chosen && !chosen->empty()) {
    // An empty list cannot disprove the choice, so the choice stands. With "a" and "b" loaded, a
    // chosen "b" stays, while a chosen "c" falls through to "a".
    if (memberships.empty() || isMember(memberships, *chosen)) return chosen;
    return memberships.front().orgId;
  }
  if (memberships.empty()) return std::nullopt;
  return memberships.front().orgId;
}

std::optional<OrgMembership> activeMembershipOf(const std::vector<OrgMembership>& memberships,
                                                const std::optional<std::string>& effectiveId) {
  if (!effectiveId) return std::nullopt;
  auto found = std::find_if(memberships.begin(), memberships.end(),
                            [&](const auto& m) { return m.orgId == *effectiveId; });
  // Possible when a chosen id was accepted against an empty list: the id is in force, yet no
  // membership backs it.
  if (found == memberships.end()) return std::nullopt;
  return *found;
}

std::string orgTimezoneOf(const std::optional<std::vector<OrgMembership>>& memberships,
                          const std::optional<std::string>& effectiveId) {
  if (!effectiveId || !memberships) return OrgInfo::kDefaultTimezone;
  auto active = activeMembershipOf(*memberships, effectiveId);
  if (!active || active->organization.timezone.empty()) return OrgInfo::kDefaultTimezone;
  return active->organization.timezone;
}

bool hasOrgPermission(const std::optional<OrgMembership>& active, std::string_view key) {
  return active && active->hasPermission(key);
}

bool isDriverMember(const std::optional<OrgMembership>& active) {
  if (!active) return false;
  // The driver role decides by itself, before permissions are looked at, so office read
  // permissions do not cancel it.
  if (active->role == "driver" || active->hasRole("driver")) return true;
  // Without the role, "gps.driver.report" alone makes a driver; adding "vehicles.read" makes the
  // same member office staff.
  return active->hasPermission(kDriverReportPermission) && !holdsAny(*active, kOfficeReadPermissions);
}

bool canManageFleet(const std::optional<OrgMembership>& active) {
  return active && holdsAny(*active, kFleetManagementPermissions);
}

}  // namespace app
