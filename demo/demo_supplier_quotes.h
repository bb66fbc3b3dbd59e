#pragma once

#include <string>

#include "support/loopback_server.h"

// The supplier quotes of the demonstration backend: a quote recorded for a purchase
// request is answered as the server would, with its id and the request; a quote without a
// supplier or with a negative total is refused. Nothing else under the request changes.
namespace demo {

// Registers the quote paths under `api`; call it before the supply's request paths, which
// it leaves every other request to.
void addSupplierQuotes(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
