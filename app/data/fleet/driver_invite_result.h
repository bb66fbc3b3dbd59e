#pragma once

#include "json/json.h"

namespace app {

// The answer of a driver invitation: whether an account was created, and whether a
// set-up e-mail was queued for it.
struct DriverInviteResult {
  bool accountCreated = false;
  bool setupEmailQueued = false;

  // Each flag is true only for the JSON value true.
  static DriverInviteResult fromJson(const fw::Json& object);

  bool operator==(const DriverInviteResult&) const = default;
};

}  // namespace app
