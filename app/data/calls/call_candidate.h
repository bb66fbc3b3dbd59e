#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// A colleague whom the user may invite into, or transfer, a running call.
struct CallCandidate {
  std::string userId;  // never empty
  std::string name;    // the user id when the server gives no name

  // None for a value that is no object or has no user id.
  static std::optional<CallCandidate> fromJson(const fw::Json& value);
  // The readable entries of a list, in order; not a list: none.
  static std::vector<CallCandidate> listFromJson(const fw::Json& value);

  bool operator==(const CallCandidate&) const = default;
};

}  // namespace app
