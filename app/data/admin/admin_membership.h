#pragma once

#include <json/json.h>

#include <string>
#include <vector>

namespace app {

// One membership of a user listed for administration.
struct AdminMembership {
  std::string orgId;
  std::string legacyRole;
  std::string status = "active";  // in that organisation: "active" or "suspended"
  std::vector<std::string> roles;

  static AdminMembership fromJson(const fw::Json& object);

  bool operator==(const AdminMembership&) const = default;
};

}  // namespace app
