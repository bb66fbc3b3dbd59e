#pragma once

#include <string>

#include "support/loopback_server.h"

// The papers to renew of the demonstration backend: every expired, expiring or missing
// paper of the vehicles, as their papers and their summary say, and a few drivers'
// licences running out.
namespace demo {

// Registers GET "/papers/to-renew" under `api`.
void addRenewals(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
