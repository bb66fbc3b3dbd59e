#pragma once

#include <string>

#include "support/loopback_server.h"

// The office's register of suppliers in the demonstration backend: the directory's
// suppliers with the office's categories, kept while it runs; creates (a known tax id is a
// possible duplicate unless confirmed, a known code a duplicate), patches under the
// record's version (an older one is a version conflict with the current record),
// activation, evaluations that move the rating, and each supplier's delivery record.
namespace demo {

// Registers the register's paths under `api`; call it before the directory's, whose
// answers it gives for every other query.
void addSupplierRegister(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
