#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/supply/supply_api.h"

namespace app::supply {

// The key of a request list: the user's own requests, or those waiting for the user's
// decision.
struct RequestQuery {
  bool mine = false;
  bool awaitingMyApproval = false;

  bool operator==(const RequestQuery&) const = default;
};

// The key of a stock list: a search text and the low-stock filter.
struct StockQuery {
  std::string q;
  bool low = false;

  bool operator==(const StockQuery&) const = default;
};

}  // namespace app::supply

template <>
struct std::hash<app::supply::RequestQuery> {
  std::size_t operator()(const app::supply::RequestQuery& key) const noexcept;
};

template <>
struct std::hash<app::supply::StockQuery> {
  std::size_t operator()(const app::supply::StockQuery& key) const noexcept;
};

// The loads of purchasing and stock. Each is dropped when no screen watches it any more
// and loads again on the next watch or after an invalidation; each watches the
// organisation in force, so that a change of organisation loads it again.
namespace app::supply {

// The one client, kept for the container's life.
extern const fw::Provider<std::shared_ptr<const SupplyApi>> supplyApiProvider;
// The counters, or none when they cannot be loaded: this load never fails.
extern const fw::FutureProvider<std::optional<SupplySummary>> supplySummaryProvider;
extern const fw::FutureProviderFamily<std::vector<PurchaseRequest>, RequestQuery> purchaseRequestsProvider;
extern const fw::FutureProviderFamily<PurchaseRequestDetail, std::string> purchaseRequestProvider;
extern const fw::FutureProvider<std::vector<GoodsReceipt>> pendingReceiptsProvider;
extern const fw::FutureProvider<std::vector<PurchaseOrder>> expectedOrdersProvider;
// The order to receive: the listed expected order when it has lines, else the order read
// alone (also when the expected list answers 404).
extern const fw::FutureProviderFamily<PurchaseOrder, std::string> expectedOrderProvider;
extern const fw::FutureProviderFamily<std::vector<StockItem>, StockQuery> stockItemsProvider;
extern const fw::FutureProviderFamily<std::optional<StockItem>, std::string> stockItemProvider;
extern const fw::FutureProviderFamily<std::vector<StockMovement>, std::string> stockMovementsProvider;
extern const fw::FutureProvider<std::vector<StockAlert>> stockAlertsProvider;
extern const fw::FutureProvider<std::vector<StockCount>> stockCountsProvider;
extern const fw::FutureProviderFamily<StockCount, std::string> stockCountProvider;
extern const fw::FutureProviderFamily<GoodsReceipt, std::string> goodsReceiptProvider;

}  // namespace app::supply
