#pragma once

#include <string>

#include "support/loopback_server.h"

// The quality module of the demonstration backend: the demo organisation's
// non-conformities with their actions and history, the complaints staff record, and a
// customer's complaints with the company's answers (the orders they can name are the
// portal's, demo_client.cc). New
// reports and complaints are kept for the backend's life; a create sent again with the
// same "Idempotency-Key" gives the record made the first time; a complaint the customer
// files is answered a minute later.
namespace demo {

// Registers "/quality" and "/client/complaints" under `api`; call
// it before any catch-all route.
void addQuality(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
