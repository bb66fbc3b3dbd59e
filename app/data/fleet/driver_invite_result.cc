#include "data/fleet/driver_invite_result.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app {

DriverInviteResult DriverInviteResult::fromJson(const fw::Json& object) {
  return DriverInviteResult{wire::flag(object, "accountCreated"), wire::flag(object, "setupEmailQueued")};
}

}  // namespace app
