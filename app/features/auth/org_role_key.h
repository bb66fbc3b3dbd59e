#pragma once

#include <string>

#include "data/orgs/org_membership.h"

namespace app {

// The key of a membership's role label, from its role and role codes in any letter case:
// "roleOwner" when one of them holds "owner" or "admin", else "roleMechanic" when one
// holds "mechanic", else "roleReadOnly" when one holds "viewer" or "read-only" or when
// every permission key only reads (ends in ".read"), else "roleManager".
std::string orgRoleKey(const OrgMembership& membership);

}  // namespace app
