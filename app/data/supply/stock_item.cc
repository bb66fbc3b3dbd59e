/*
 * Reads stock items and low-stock alerts from the server's JSON. The two records are parsed
 * separately and share no state, though both lists sit under "items", so the caller has to pick
 * the parser that fits the answer.
 */
#include "data/supply/stock_item.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app::supply {

StockItem StockItem::fromJson(const fw::Json& row) {
  StockItem item;
  item.id = fw::json::text(row, "id");
  item.sku = fw::json::text(row, "sku");
  item.name = fw::json::text(row, "name");
  item.category = fw::json::optionalNonEmptyText(row, "category").value_or("part");
  item.unit = fw::json::optionalNonEmptyText(row, "unit").value_or("pcs");
  // The key is chosen before the value is read: a "quantityOnHand" that is present but not a
  // usable number gives 0 and does not fall back to "quantity".
  item.quantity = fw::json::finiteRealOf(fw::json::firstMember(row, {"quantityOnHand", "quantity"})).value_or(0);
  item.minQuantity = fw::json::optionalFiniteReal(row, "minQuantity");
  item.reorderQuantity = fw::json::optionalFiniteReal(row, "reorderQuantity");
  item.location = fw::json::optionalTrimmedText(row, "location");
  const fw::Json& active = fw::json::memberOrNull(row, "isActive");
  // A missing or null member, or one of another type such as 0, leaves the item active.
  item.isActive = !(active.is_boolean() && !active.get<bool>());
  const fw::Json& low = fw::json::memberOrNull(row, "low");
  // Needs the quantity and minimum read above. With a minimum of 5, a quantity of 5 is low and 6
  // is not; with no minimum the item is never low by this rule.
  if (low.is_boolean())
    item.low = low.get<bool>();
  else
    item.low = item.minQuantity && item.quantity <= *item.minQuantity;
  item.averageUnitCost = fw::json::optionalFiniteReal(row, "averageUnitCost");
  item.value = fw::json::optionalFiniteReal(row, "value");
  return item;
}

std::vector<StockItem> StockItem::parseList(const fw::Json& body) {
  std::vector<StockItem> items;
  for (const fw::Json& row : fw::json::replyObjects(body, {"items"})) items.push_back(fromJson(row));
  return items;
}

StockAlert StockAlert::fromJson(const fw::Json& row) {
  StockAlert alert;
  alert.id = fw::json::text(row, "id");
  alert.name = fw::json::text(row, "name");
  alert.unit = fw::json::text(row, "unit");
  alert.quantity = fw::json::optionalFiniteReal(row, "quantity").value_or(0);
  // Taken as sent and not compared with the quantity: being in the answer is what makes the row an
  // alert.
  alert.threshold = fw::json::optionalFiniteReal(row, "threshold");
  alert.openRequestId = fw::json::optionalTrimmedText(row, "openRequestId");
  return alert;
}

std::vector<StockAlert> StockAlert::parseList(const fw::Json& body) {
  std::vector<StockAlert> alerts;
  for (const fw::Json& row : fw::json::replyObjects(body, {"items"})) alerts.push_back(fromJson(row));
  return alerts;
}

}  // namespace app::supply
