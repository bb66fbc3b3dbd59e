#pragma once

#include <string>

#include "support/loopback_server.h"

// The production statistics of the demonstration backend: half a year of deliveries by the
// fleet's mixers for the concrete plan's customers, sites and mixes before today, and
// today's loads delivered on the plan, summed over the period and the filters each request
// asks for.
namespace demo {

void addStats(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
