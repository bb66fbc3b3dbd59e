#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/admin/admin_membership.h"

namespace app {

// A user as listed for administration, with every membership the caller may see.
struct AdminUser {
  std::string id;
  std::string email;
  std::string accountStatus = "active";  // account-wide: "active", "suspended", "deactivated"
  std::optional<std::string> phone;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> lastLoginAt;
  std::vector<AdminMembership> memberships;

  static AdminUser fromJson(const fw::Json& object);

  // First and last name, trimmed; the e-mail when both are missing.
  std::string displayName() const;
  bool isPlatformAdmin() const;
  const AdminMembership* membershipIn(std::string_view orgId) const;
  std::vector<std::string> rolesIn(std::string_view orgId) const;

  bool operator==(const AdminUser&) const = default;
};

}  // namespace app
