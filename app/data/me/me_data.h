#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <vector>

#include "data/orgs/org_membership.h"

namespace app {

// The "me" document of the signed-in user: who the user is and in which organisations,
// with which roles and permissions, the user is a member.
struct MeData {
  std::string id;
  std::string email;
  std::vector<OrgMembership> memberships;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> avatarUrl;
  bool mfaEnabled = false;

  // Reads the whole "me" document; a missing or non-object "user" counts as an empty
  // one. Never fails on content.
  static MeData fromJson(const fw::Json& document);

  // First and last name, each trimmed, blank ones dropped, joined by one blank; none
  // when nothing is left.
  std::optional<std::string> displayName() const;

  bool operator==(const MeData&) const = default;
};

}  // namespace app
