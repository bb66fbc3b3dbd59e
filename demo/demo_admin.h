#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback_server.h"

// The organisation's people as its administrator manages them in the demonstration: the
// roles with their permissions, the permissions grouped by what they act on, the members
// with the roles they hold, and the invitations waiting for an answer.
namespace demo {

// Registers the answers under `api`.
void addAdmin(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
