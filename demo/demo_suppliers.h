#pragma once

#include <string>

#include "support/loopback_server.h"

// The supplier directory of the demonstration backend: sixty-odd suppliers in five
// categories (active ones, prospects and blocked ones, some preferred for items) with
// their purchasing figures, searched by name or code or by what they sell, filtered and
// paged as the server would; and the head of each supplier's full view.
namespace demo {

// Registers the directory paths under `api`; call it before the office's.
void addSuppliers(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
