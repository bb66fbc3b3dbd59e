#pragma once

#include <async/task.h>
#include <http/http_request.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/supply/goods_receipt.h"
#include "data/supply/purchase_order.h"
#include "data/supply/purchase_request.h"
#include "data/supply/shop_visit.h"
#include "data/supply/stock_count.h"
#include "data/supply/stock_item.h"
#include "data/supply/stock_movement.h"
#include "data/supply/supply_summary.h"
#include "json/json.h"

namespace fw {
class ProviderContainer;
}

namespace app::supply {

// What the request lists ask for.
struct RequestsFilter {
  bool mine = false;
  bool awaitingMyApproval = false;
  std::string status;  // one status or several joined by commas; "" for any
};

// The REST client of purchasing and stock. Every read and every write is one request and
// nothing is kept: what was read lives as long as the provider that holds it. Every
// request names the organisation in force as "orgId", first in its query (also for POST,
// PATCH and DELETE); a POST without a body of its own sends "{}". The API client is looked
// up anew for every request. An answer sets the application's online flag, a connectivity
// failure clears it, and every failure reaches the caller unchanged (mapSupplyError tells
// the screens what it means). Ids go into paths as single segments; an id that cannot be
// one ("", ".", "..") fails the call before anything is sent.
//
// The client lives as long as the container it reads; each call may be cancelled with
// the cancellable it is given.
class SupplyApi {
 public:
  explicit SupplyApi(fw::ProviderContainer& container);

  // The query of every request: "orgId" first when an organisation is in force, then
  // `extra` over it (an extra "orgId" would replace it).
  fw::QueryParameters query(const fw::QueryParameters& extra = {}) const;

  fw::Task<std::vector<PurchaseRequest>> requests(RequestsFilter filter = {}, fw::Cancellable cancellable = {}) const;
  fw::Task<PurchaseRequestDetail> request(std::string id, fw::Cancellable cancellable = {}) const;
  // The id of the new request ("" when the answer holds none).
  fw::Task<std::string> createRequest(fw::Json body, fw::Cancellable cancellable = {}) const;
  fw::Task<void> submitRequest(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<void> cancelRequest(std::string id, fw::Cancellable cancellable = {}) const;
  // `action` is "approve", "return" or "reject"; the note is sent trimmed, when not blank.
  fw::Task<void> decide(std::string id, std::string action, std::string note, fw::Cancellable cancellable = {}) const;
  fw::Task<void> cannotBuy(std::string id, std::string note, fw::Cancellable cancellable = {}) const;
  fw::Task<void> bought(std::string id, fw::Json body, fw::Cancellable cancellable = {}) const;
  // `lines`: objects with "lineId" and "stockItemId".
  fw::Task<void> inStock(std::string id, fw::Json lines, fw::Cancellable cancellable = {}) const;
  fw::Task<void> askToBuy(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<void> handover(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<ShopVisit>> shopVisits(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<void> addShopVisit(std::string id, fw::Json body, fw::Cancellable cancellable = {}) const;
  fw::Task<void> removeShopVisit(std::string id, std::string visitId, fw::Cancellable cancellable = {}) const;
  fw::Task<SupplySummary> summary(fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<PurchaseOrder>> expected(fw::Cancellable cancellable = {}) const;
  fw::Task<PurchaseOrder> order(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<GoodsReceipt> createReceipt(std::string orderId, fw::Json body, fw::Cancellable cancellable = {}) const;
  // The receipts waiting for their check.
  fw::Task<std::vector<GoodsReceipt>> receipts(fw::Cancellable cancellable = {}) const;
  fw::Task<GoodsReceipt> receipt(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<void> checkReceipt(std::string id, fw::Json body, fw::Cancellable cancellable = {}) const;
  // The active items, matching the trimmed search text when it is not blank.
  fw::Task<std::vector<StockItem>> stockItems(std::string q = {}, bool low = false,
                                              fw::Cancellable cancellable = {}) const;
  // The active item with that id, found in the list (there is no single-item request).
  fw::Task<std::optional<StockItem>> stockItem(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<StockMovement>> movements(std::string stockItemId, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<StockAlert>> alerts(fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<StockCount>> counts(fw::Cancellable cancellable = {}) const;
  // `scope`: "parts" or "plant".
  fw::Task<StockCount> startCount(std::string scope, fw::Cancellable cancellable = {}) const;
  fw::Task<StockCount> count(std::string id, fw::Cancellable cancellable = {}) const;
  // The counted quantity of one line of an open count.
  fw::Task<void> countLine(std::string countId, std::string lineId, double counted,
                           fw::Cancellable cancellable = {}) const;
  fw::Task<void> closeCount(std::string id, fw::Cancellable cancellable = {}) const;

 private:
  fw::ProviderContainer* container_;
};

}  // namespace app::supply
