/*
 * Reads purchase orders and their lines from the server's JSON and decides whether an order is
 * overdue. Parsing fills each record once through fromJson; isLate then works only from the stored
 * status and expected instant, with the current time and zone passed in by the caller.
 */
#include "data/supply/purchase_order.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "base/time/json_instant.h"
#include "base/time/org_time.h"
#include "data/supply/supply_names.h"
#include "data/supply/wrapped_record.h"

namespace app::supply {

PurchaseOrderLine PurchaseOrderLine::fromJson(const fw::Json& row) {
  PurchaseOrderLine line;
  line.id = fw::json::text(row, "id");
  line.itemType = fw::json::optionalNonEmptyText(row, "itemType").value_or("other");
  line.description = goodsText(row, "description", "name");
  line.quantity = fw::json::optionalFiniteReal(row, "quantity").value_or(0);
  line.unit = goodsText(row, "unit", "unit");
  line.receivedQuantity = fw::json::optionalFiniteReal(row, "receivedQuantity").value_or(0);
  line.stockItemId = fw::json::optionalTrimmedText(row, "stockItemId");
  line.plantMaterialId = fw::json::optionalTrimmedText(row, "plantMaterialId");
  // Left unset rather than 0, so an unpriced line is not taken for a free one.
  line.unitPrice = fw::json::optionalFiniteReal(row, "unitPrice");
  return line;
}

// Compares calendar days, not instants. An order expected on the 10th at 09:00 is not late at
// 23:00 that day, but is late from 00:00 on the 11th, by the clock of the zone.
bool PurchaseOrder::isLate(const Glib::DateTime& now, std::string_view zone) const {
  // Covers the dereference below; an order with no expected date, or whose status is no longer
  // receivable, is never late.
  if (!expectedAt || !isReceivable()) return false;
  const Glib::DateTime expected = toOrgLocal(*expectedAt, zone);
  const std::chrono::year_month_day expectedDay{std::chrono::year{expected.get_year()},
                                                std::chrono::month{static_cast<unsigned>(expected.get_month())},
                                                std::chrono::day{static_cast<unsigned>(expected.get_day_of_month())}};
  return expectedDay < orgToday(zone, now);
}

PurchaseOrder PurchaseOrder::fromJson(const fw::Json& row) {
  PurchaseOrder order;
  order.id = fw::json::text(row, "id");
  order.number = fw::json::text(row, "number");
  // The default is a receivable status, so an order sent without one can still count as late.
  order.status = fw::json::optionalNonEmptyText(row, "status").value_or("sent");
  order.supplierName = fw::json::firstTrimmedTextOf(
      {fw::json::member(row, "supplierName"), fw::json::member(fw::json::memberOrNull(row, "supplier"), "name")});
  order.expectedAt = localInstant(row, "expectedAt");
  for (const fw::Json& line : fw::json::replyObjects(row, {"lines"}))
    order.lines.push_back(PurchaseOrderLine::fromJson(line));
  return order;
}

std::vector<PurchaseOrder> PurchaseOrder::parseList(const fw::Json& body) {
  // An "orders" member, even a null one, names the list; else it is the expected orders.
  const bool hasOrders = fw::json::anyMember(body, "orders") != nullptr;
  std::vector<PurchaseOrder> orders;
  // Just one key is passed, so when both are present the expected orders are never mixed into the
  // list.
  for (const fw::Json& row : fw::json::replyObjects(body, {hasOrders ? "orders" : "expected"}))
    orders.push_back(fromJson(row));
  return orders;
}

PurchaseOrder PurchaseOrder::parseOne(const fw::Json& body) { return fromJson(unwrapRecord(body, "order")); }

}  // namespace app::supply
