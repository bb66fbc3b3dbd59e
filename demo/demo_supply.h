#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "support/loopback_server.h"

// Purchasing and stock of the demonstration backend: the store's items with their
// movements and low-stock marks, purchase requests in several states with their shop
// visits, the orders expected at the store, a receipt waiting for its check, two stock
// counts and the counters of the supply hub and dashboard. A written request is kept and
// listed; the actions move the requests on, and the counters follow what they changed.
namespace demo {

// Registers "/purchasing" and "/stock" under `api`; call it before any catch-all route.
void addSupply(testsupport::LoopbackServer& server, const std::string& api);

// The store's items, as "/stock/items" lists them.
nlohmann::json demoStockItems();

// The number of the purchase order `orderId` as the orders hold it now; empty when there is
// no such order.
std::string demoOrderNumber(const std::string& orderId);

}  // namespace demo
