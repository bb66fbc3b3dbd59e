#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "data/auth/auth_status.h"

namespace app {

// Everything the route guards look at, as one value: who is signed in, what is known of
// the memberships, and which of the route table's permission keys the user holds in the
// effective organisation. The router runs its redirect again whenever it changes.
struct RouteAccess {
  AuthStatus status = AuthStatus::unknown;
  // The membership list has arrived at least once; it stays loaded while it reloads and
  // after a later failure. A failure before any list arrived is not loaded.
  bool membershipsLoaded = false;
  bool hasMemberships = false;
  bool belongsInThisApp = true;
  // The held keys among the route table's keys, in the table's order.
  std::vector<std::string> heldKeys;

  bool holds(std::string_view key) const {
    return std::find(heldKeys.begin(), heldKeys.end(), key) != heldKeys.end();
  }

  bool operator==(const RouteAccess&) const = default;
};

}  // namespace app
