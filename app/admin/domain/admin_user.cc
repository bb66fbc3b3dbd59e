/*
 * Builds a user with their memberships from JSON and answers questions about names and roles from
 * those fields. Role lookups go through the membership of one organisation, while the platform
 * administrator check looks across all memberships.
 */
#include "admin/domain/admin_user.h"

#include <algorithm>

#include "admin/domain/admin_reading.h"
#include "data/text_form.h"

namespace app {

namespace {

constexpr std::string_view kPlatformAdmin = "platform_admin";

}  // namespace

AdminUser AdminUser::fromJson(const fw::Json& object) {
  AdminUser user;
  user.id = textFormOr(object, "id");
  user.email = textFormOr(object, "email");
  user.accountStatus = textFormOr(object, "accountStatus", "active");
  user.phone = admin_reading::nonBlankString(object, "phone");
  user.firstName = admin_reading::nonBlankString(object, "firstName");
  user.lastName = admin_reading::nonBlankString(object, "lastName");
  user.lastLoginAt = admin_reading::nonBlankString(object, "lastLoginAt");
  for (const auto& row : admin_reading::objectRows(object, "memberships"))
    user.memberships.push_back(AdminMembership::fromJson(row));
  return user;
}

std::string AdminUser::displayName() const {
  // Trimming removes the joining space when a name is absent: no first name and "Martin" give
  // "Martin", and two absent names give an empty text, hence the email.
  std::string name = trimmedText(firstName.value_or("") + " " + lastName.value_or(""));
  return name.empty() ? email : name;
}

bool AdminUser::isPlatformAdmin() const {
  return std::any_of(memberships.begin(), memberships.end(), [](const AdminMembership& m) {
    // The legacy role and the role list are both consulted; either one in a single membership is
    // enough.
    return m.legacyRole == kPlatformAdmin || std::find(m.roles.begin(), m.roles.end(), kPlatformAdmin) != m.roles.end();
  });
}

// The pointer leads into `memberships` and is valid only while that list is unchanged. With a
// repeated organisation the first entry wins.
const AdminMembership* AdminUser::membershipIn(std::string_view orgId) const {
  for (const auto& membership : memberships) {
    if (membership.orgId == orgId) return &membership;
  }
  return nullptr;
}

std::vector<std::string> AdminUser::rolesIn(std::string_view orgId) const {
  const AdminMembership* membership = membershipIn(orgId);
  // No membership and a membership without roles give the same empty list; use membershipIn to
  // tell them apart.
  return membership ? membership->roles : std::vector<std::string>{};
}

}  // namespace app
