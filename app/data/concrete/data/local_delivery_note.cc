/*
 * Builds a trip's delivery note from rows already held on the device. The scope check comes first,
 * then the trip, and only then the order, its trips and the organization, so a missing trip ends
 * the work early.
 */
#include "data/concrete/data/local_delivery_note.h"

#include <json/json_members.h>

#include <utility>
#include <vector>

#include "data/concrete/domain/delivery_note_compose.h"
#include "data/local/local_rows.h"
#include "data/sync/local_store.h"

namespace app {

fw::Task<std::optional<fw::Json>> localDeliveryNote(std::shared_ptr<LocalStore> store, std::string tripId,
                                                    std::function<Glib::DateTime()> now) {
  const bool ready = co_await store->ready("concreteTrips");
  if (!ready) {
    store->warm();
    co_return std::nullopt;
  }
  LocalRows rows(store->engine()->db());
  const std::optional<fw::Json> trip = co_await rows.composedRow("concreteTrips", tripId);
  if (!trip) co_return std::nullopt;
  const std::string orderId = fw::json::text(*trip, "requestId");
  std::optional<fw::Json> order;
  std::vector<fw::Json> orderTrips;
  // A trip without an order id still gets a note: the order stays none and the trip list stays
  // empty.
  if (!orderId.empty()) {
    order = co_await rows.composedRow("concreteOrders", orderId);
    orderTrips = co_await rows.composedRows("concreteTrips", RowQuery().whereText("requestId", orderId));
  }
  const std::optional<fw::Json> organization = co_await rows.composedRow("organization", store->engine()->orgId());
  // An empty `now` falls back to the current UTC time.
  const Glib::DateTime instant = now ? now() : Glib::DateTime::create_now_utc();
  co_return composeDeliveryNote(order, organization, *trip, orderTrips, instant);
}

}  // namespace app
