/*
 * Reads a listed user with their memberships and answers questions about names and roles from
 * them. Role checks look at the memberships, not at the account itself: isPlatformAdmin searches
 * all of them, rolesIn just the one that membershipIn finds.
 */
#include "data/admin/admin_user.h"

#include <algorithm>

#include "json/json_lists.h"
#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

constexpr std::string_view kPlatformAdmin = "platform_admin";

}  // namespace

AdminUser AdminUser::fromJson(const fw::Json& object) {
  AdminUser user;
  user.id = fw::json::text(object, "id");
  user.email = fw::json::text(object, "email");
  user.accountStatus = fw::json::text(object, "accountStatus", "active");
  user.phone = fw::json::optionalNonBlankString(object, "phone");
  user.firstName = fw::json::optionalNonBlankString(object, "firstName");
  user.lastName = fw::json::optionalNonBlankString(object, "lastName");
  user.lastLoginAt = fw::json::optionalNonBlankString(object, "lastLoginAt");
  for (const auto& row : fw::json::listOfObjects(object, "memberships"))
    user.memberships.push_back(AdminMembership::fromJson(row));
  return user;
}

std::string AdminUser::displayName() const {
  // Trimming also removes the joining blank when one part is missing: no first name and "Martin"
  // give " Martin", then "Martin".
  std::string name = fw::trimmedText(firstName.value_or("") + " " + lastName.value_or(""));
  return name.empty() ? email : name;
}

bool AdminUser::isPlatformAdmin() const {
  return std::any_of(memberships.begin(), memberships.end(), [](const AdminMembership& m) {
    // The role counts in either form, as the legacy role or among the role codes, and in whichever
    // organisation it is held.
    return m.legacyRole == kPlatformAdmin || std::find(m.roles.begin(), m.roles.end(), kPlatformAdmin) != m.roles.end();
  });
}

// The pointer leads into `memberships` and is valid only while that list is unchanged and the user
// exists. The first match wins.
const AdminMembership* AdminUser::membershipIn(std::string_view orgId) const {
  for (const auto& membership : memberships) {
    if (membership.orgId == orgId) return &membership;
  }
  return nullptr;
}

// Leaves out legacyRole; no membership gives an empty list.
std::vector<std::string> AdminUser::rolesIn(std::string_view orgId) const {
  const AdminMembership* membership = membershipIn(orgId);
  return membership ? membership->roles : std::vector<std::string>{};
}

}  // namespace app
