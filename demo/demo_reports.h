#pragma once

#include <string>

#include "support/loopback_server.h"

// The reports of the demonstration backend: the trips of the tracked vehicles over the
// asked span, the drivers' and mixers' productivity, and each report's CSV export.
namespace demo {

void addReports(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
