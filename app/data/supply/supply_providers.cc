/*
 * Declares the loads behind the purchasing and stock screens. Each load gets its client through
 * clientFor, which also ties it to the organisation in force, and hands its own cancellable to the
 * API call. Most pass the answer or failure straight on; the summary turns a failure into none,
 * and the order to receive combines two calls. Families keep one load per key, which is why the
 * query types need the hashes defined first.
 */
#include "data/supply/supply_providers.h"

#include <log/debug_log.h>
#include <state/ref.h>

#include "data/orgs/org_providers.h"
#include "data/wire/api_fetch.h"

// Must cover the same fields as operator==, since equal keys have to give equal hashes. A field
// added to the query belongs here too.
std::size_t std::hash<app::supply::RequestQuery>::operator()(const app::supply::RequestQuery& key) const noexcept {
  return fw::hashValues(key.mine, key.awaitingMyApproval);
}

// The text is hashed as it stands, so "Cement" and "cement" are separate keys with separate loads.
std::size_t std::hash<app::supply::StockQuery>::operator()(const app::supply::StockQuery& key) const noexcept {
  return fw::hashValues(key.q, key.low);
}

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "supply: ";

// The client, after subscribing the load to the organisation in force.
std::shared_ptr<const SupplyApi> clientFor(fw::Ref& ref) {
  // watch makes the load run again when the organisation changes; the client is only read, as it
  // is the same object throughout. A provider that took the client directly would keep showing the
  // former organisation's data.
  ref.watch(effectiveOrgIdProvider);
  return ref.read(supplyApiProvider);
}

// The task is awaited inside the try, so a failure during loading ends in the log and the caller
// receives none. Screens therefore cannot tell an outage from absent counters except through the
// log.
fw::Task<std::optional<SupplySummary>> summaryOrNone(fw::Task<SupplySummary> loading) {
  try {
    co_return co_await std::move(loading);
  } catch (...) {
    fw::logFailure(kLogPrefix, "the counters did not load", std::current_exception());
  }
  co_return std::nullopt;
}

// The client and id are taken by value: the coroutine outlives the call that started it, and
// references could dangle once it suspends.
fw::Task<PurchaseOrder> orderToReceive(std::shared_ptr<const SupplyApi> api, std::string id,
                                       fw::Cancellable cancellable) {
  try {
    // A listed order without lines is passed over, as there would be nothing to receive against;
    // the full order is then read below.
    for (PurchaseOrder& order : co_await api->expected(cancellable))
      if (order.id == id && !order.lines.empty()) co_return std::move(order);
  } catch (...) {
    // Only a not-found answer is swallowed; other failures reach the screen. The second request
    // stands after the handler because co_await is not allowed inside a catch block.
    if (!wire::isNotFound(std::current_exception())) throw;
    // No expected list on this server: the order alone.
  }
  co_return co_await api->order(id, cancellable);
}

}  // namespace

const fw::Provider<std::shared_ptr<const SupplyApi>> supplyApiProvider([](fw::Ref& ref) {
  return std::make_shared<const SupplyApi>(ref.container());
});

// The wrapper takes the started task, so the cancellable still belongs to this load.
const fw::FutureProvider<std::optional<SupplySummary>> supplySummaryProvider(
    [](fw::Ref& ref) { return summaryOrNone(clientFor(ref)->summary(ref.cancellable())); }, fw::Lifespan::autoDispose);

// Both flags go to the server as given and the status filter stays empty, so lists of every status
// share this load.
const fw::FutureProviderFamily<std::vector<PurchaseRequest>, RequestQuery> purchaseRequestsProvider(
    [](fw::Ref& ref, const RequestQuery& key) {
      return clientFor(ref)->requests({.mine = key.mine, .awaitingMyApproval = key.awaitingMyApproval, .status = {}},
                                      ref.cancellable());
    });

const fw::FutureProviderFamily<PurchaseRequestDetail, std::string> purchaseRequestProvider([](fw::Ref& ref,
                                                                                              const std::string& id) {
  return clientFor(ref)->request(id, ref.cancellable());
});

const fw::FutureProvider<std::vector<GoodsReceipt>> pendingReceiptsProvider(
    [](fw::Ref& ref) { return clientFor(ref)->receipts(ref.cancellable()); }, fw::Lifespan::autoDispose);

const fw::FutureProvider<std::vector<PurchaseOrder>> expectedOrdersProvider(
    [](fw::Ref& ref) { return clientFor(ref)->expected(ref.cancellable()); }, fw::Lifespan::autoDispose);

// Reads the expected list itself instead of watching expectedOrdersProvider, so invalidating that
// list does not reload an order already open.
const fw::FutureProviderFamily<PurchaseOrder, std::string> expectedOrderProvider([](fw::Ref& ref,
                                                                                    const std::string& id) {
  return orderToReceive(clientFor(ref), id, ref.cancellable());
});

// Search text and filter together form the key: {"sand", false} and {"sand", true} load
// separately.
const fw::FutureProviderFamily<std::vector<StockItem>, StockQuery> stockItemsProvider([](fw::Ref& ref,
                                                                                         const StockQuery& key) {
  return clientFor(ref)->stockItems(key.q, key.low, ref.cancellable());
});

const fw::FutureProviderFamily<std::optional<StockItem>, std::string> stockItemProvider([](fw::Ref& ref,
                                                                                           const std::string& id) {
  return clientFor(ref)->stockItem(id, ref.cancellable());
});

const fw::FutureProviderFamily<std::vector<StockMovement>, std::string> stockMovementsProvider(
    [](fw::Ref& ref, const std::string& id) { return clientFor(ref)->movements(id, ref.cancellable()); });

const fw::FutureProvider<std::vector<StockAlert>> stockAlertsProvider(
    [](fw::Ref& ref) { return clientFor(ref)->alerts(ref.cancellable()); }, fw::Lifespan::autoDispose);

const fw::FutureProvider<std::vector<StockCount>> stockCountsProvider(
    [](fw::Ref& ref) { return clientFor(ref)->counts(ref.cancellable()); }, fw::Lifespan::autoDispose);

// Independent of stockCountsProvider: after a change to a count, the list and the single count
// each need their own invalidation.
const fw::FutureProviderFamily<StockCount, std::string> stockCountProvider([](fw::Ref& ref, const std::string& id) {
  return clientFor(ref)->count(id, ref.cancellable());
});

// Likewise separate from pendingReceiptsProvider, so refreshing one leaves the other as it was.
const fw::FutureProviderFamily<GoodsReceipt, std::string> goodsReceiptProvider([](fw::Ref& ref, const std::string& id) {
  return clientFor(ref)->receipt(id, ref.cancellable());
});

}  // namespace app::supply
