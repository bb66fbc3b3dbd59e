#pragma once

#include <string>
#include <vector>

namespace app {

// The organisation id and permission keys of the active membership, as one value.
struct ActiveOrgPermissions {
  std::string orgId;
  std::vector<std::string> permissions;

  bool operator==(const ActiveOrgPermissions&) const = default;
};

}  // namespace app
