#include "data/supply/stock_item.h"

#include <nlohmann/json.hpp>

#include "data/supply/supply_coercers.h"

namespace app::supply {

using read::at;

StockItem StockItem::fromJson(const fw::Json& row) {
  StockItem item;
  item.id = read::s(at(row, "id"));
  item.sku = read::s(at(row, "sku"));
  item.name = read::s(at(row, "name"));
  item.category = read::sOr(at(row, "category"), "part");
  item.unit = read::sOr(at(row, "unit"), "pcs");
  item.quantity = read::d(read::firstPresent(row, {"quantityOnHand", "quantity"}));
  item.minQuantity = read::dn(at(row, "minQuantity"));
  item.reorderQuantity = read::dn(at(row, "reorderQuantity"));
  item.location = read::sn(at(row, "location"));
  const fw::Json& active = at(row, "isActive");
  item.isActive = !(active.is_boolean() && !active.get<bool>());
  const fw::Json& low = at(row, "low");
  if (low.is_boolean())
    item.low = low.get<bool>();
  else
    item.low = item.minQuantity && item.quantity <= *item.minQuantity;
  item.averageUnitCost = read::dn(at(row, "averageUnitCost"));
  item.value = read::dn(at(row, "value"));
  return item;
}

std::vector<StockItem> StockItem::parseList(const fw::Json& body) {
  std::vector<StockItem> items;
  for (const fw::Json& row : rowsOf(body, "items")) items.push_back(fromJson(row));
  return items;
}

StockAlert StockAlert::fromJson(const fw::Json& row) {
  StockAlert alert;
  alert.id = read::s(at(row, "id"));
  alert.name = read::s(at(row, "name"));
  alert.unit = read::s(at(row, "unit"));
  alert.quantity = read::d(at(row, "quantity"));
  alert.threshold = read::dn(at(row, "threshold"));
  alert.openRequestId = read::sn(at(row, "openRequestId"));
  return alert;
}

std::vector<StockAlert> StockAlert::parseList(const fw::Json& body) {
  std::vector<StockAlert> alerts;
  for (const fw::Json& row : rowsOf(body, "items")) alerts.push_back(fromJson(row));
  return alerts;
}

}  // namespace app::supply
