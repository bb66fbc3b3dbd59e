#pragma once

#include <json/json.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/orgs/org_info.h"

namespace app {

// One membership of the signed-in user, read from an entry of the "memberships" list of
// the "me" answer. The key sets keep the order in which the server first named each key.
struct OrgMembership {
  std::string orgId;
  std::string role;  // the legacy role code; empty when the server sent none
  OrgInfo organization;
  std::vector<std::string> permissions;
  std::vector<std::string> roles;

  // Never fails on content; see the member rules in the source.
  static OrgMembership fromJson(const fw::Json& object);

  const std::string& name() const { return organization.name; }
  bool hasPermission(std::string_view key) const;
  bool hasRole(std::string_view key) const;

  bool operator==(const OrgMembership&) const = default;
};

}  // namespace app
