#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <string>
#include <vector>

#include "data/supply/purchase_request.h"
#include "data/supply/shop_visit.h"

// The loads of the field side of a decided request: the requests of some statuses and the
// shops compared for one request. Each is dropped when nothing watches it and loads again
// when the organisation in force changes.
namespace app::supply {

// The requests in the statuses of the key: one status, or several joined by commas.
extern const fw::FutureProviderFamily<std::vector<PurchaseRequest>, std::string> requestsByStatusProvider;
// The shop visits of one request, in the server's order.
extern const fw::FutureProviderFamily<std::vector<ShopVisit>, std::string> shopVisitsProvider;

}  // namespace app::supply
