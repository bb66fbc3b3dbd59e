/*
 * Reads an invitation answer's two flags by member name; the braces fill the struct in field
 * order.
 */
#include "data/fleet/driver_invite_result.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

DriverInviteResult DriverInviteResult::fromJson(const fw::Json& object) {
  return DriverInviteResult{fw::json::flag(object, "accountCreated"), fw::json::flag(object, "setupEmailQueued")};
}

}  // namespace app
