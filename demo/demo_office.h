#pragma once

#include <string>

#include "support/loopback_server.h"

// The purchasing office of the demonstration backend: the office's list of purchase
// orders, its suppliers (a blocked one among them), and the creates of orders and
// suppliers. A new supplier whose tax id is already known is refused as
// a possible duplicate unless it is confirmed. Writes answer as the server would and
// change nothing.
namespace demo {

// Registers the office paths under `api`; call it before any catch-all route.
void addOffice(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
