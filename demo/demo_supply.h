#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "support/loopback_server.h"

// Purchasing and stock of the demonstration backend: the store's items with their
// movements and low-stock marks, purchase requests in several states with their shop
// visits, the orders expected at the store, a receipt waiting for its check, two stock
// counts and the counters of the supply hub and dashboard. Writes answer as the server
// would and change nothing.
namespace demo {

// Registers "/purchasing" and "/stock" under `api`; call it before any catch-all route.
void addSupply(testsupport::LoopbackServer& server, const std::string& api);

// The store's items, as "/stock/items" lists them.
nlohmann::json demoStockItems();

}  // namespace demo
