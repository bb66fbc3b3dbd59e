#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/admin/access_request.h"
#include "data/admin/role_def.h"

namespace app {

// One answer of the access request list: the requests, how many are pending, and the
// roles the reviewer may offer when the answer carried them.
struct AccessRequestPage {
  std::vector<AccessRequest> requests;
  std::int64_t pendingCount = 0;
  std::optional<std::vector<RoleDef>> roles;

  bool operator==(const AccessRequestPage&) const = default;
};

}  // namespace app
