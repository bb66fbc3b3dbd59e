#pragma once

#include <string>

#include "support/loopback_server.h"

// The papers to renew of the demonstration backend: the vehicles whose papers summary
// says expired, expiring or missing, and a few drivers' licences running out.
namespace demo {

// Registers GET "/papers/to-renew" under `api`.
void addRenewals(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
