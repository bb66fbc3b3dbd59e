#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/orgs/org_membership.h"

// The rules that turn the memberships of the signed-in user into the effective
// organisation, the active membership, permission tests and role flags. Pure, so that the
// providers only wire them to the container.
namespace app {

// Read permissions of office staff: a member who holds one of them is not a driver.
inline constexpr std::array<std::string_view, 6> kOfficeReadPermissions{
    "vehicles.read", "drivers.read", "maintenance.read", "alerts.read", "missions.read", "expenses.read"};

// Any one of these makes a member a fleet manager.
inline constexpr std::array<std::string_view, 9> kFleetManagementPermissions{
    "vehicles.create",    "vehicles.update",    "drivers.create",          "drivers.update",     "missions.manage",
    "maintenance.manage", "gps.devices.manage", "gps.geofences.manage", "fleet.journal.manage"};

inline constexpr std::string_view kDriverReportPermission = "gps.driver.report";

// The chosen id when it is set and is a membership's (or nothing is loaded to check it
// against), else the first membership's id; none without memberships and choice.
std::optional<std::string> effectiveOrgIdOf(const std::vector<OrgMembership>& memberships,
                                            const std::optional<std::string>& chosen);

// The first membership of the effective organisation, if any.
std::optional<OrgMembership> activeMembershipOf(const std::vector<OrgMembership>& memberships,
                                                const std::optional<std::string>& effectiveId);

// The time-zone name of the effective organisation; the default zone when there is none,
// it is not among the memberships, or its name is empty. `memberships` is none while the
// list is not there.
std::string orgTimezoneOf(const std::optional<std::vector<OrgMembership>>& memberships,
                          const std::optional<std::string>& effectiveId);

// Exact, case-sensitive; false without an active membership.
bool hasOrgPermission(const std::optional<OrgMembership>& active, std::string_view key);
bool isDriverMember(const std::optional<OrgMembership>& active);
bool canManageFleet(const std::optional<OrgMembership>& active);

}  // namespace app
