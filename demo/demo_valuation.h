#pragma once

#include <string>

#include "support/loopback_server.h"

// The stock valuation of the demonstration backend: the parts by category and the plant
// materials with their levels, average costs and values, and the totals they add up to.
namespace demo {

// Registers the valuation path under `api`; call it before any catch-all route.
void addValuation(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
