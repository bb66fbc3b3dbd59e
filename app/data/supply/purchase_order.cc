#include "data/supply/purchase_order.h"

#include <nlohmann/json.hpp>

#include "base/time/org_time.h"
#include "data/supply/supply_coercers.h"

namespace app::supply {

using read::at;

PurchaseOrderLine PurchaseOrderLine::fromJson(const fw::Json& row) {
  PurchaseOrderLine line;
  line.id = read::s(at(row, "id"));
  line.itemType = read::sOr(at(row, "itemType"), "other");
  line.description = read::ofGoods(row, "description", "name");
  line.quantity = read::d(at(row, "quantity"));
  line.unit = read::ofGoods(row, "unit", "unit");
  line.receivedQuantity = read::d(at(row, "receivedQuantity"));
  line.stockItemId = read::sn(at(row, "stockItemId"));
  line.plantMaterialId = read::sn(at(row, "plantMaterialId"));
  line.unitPrice = read::dn(at(row, "unitPrice"));
  return line;
}

bool PurchaseOrder::isLate(const Glib::DateTime& now, std::string_view zone) const {
  if (!expectedAt || !isReceivable()) return false;
  const Glib::DateTime expected = toOrgLocal(*expectedAt, zone);
  const std::chrono::year_month_day expectedDay{std::chrono::year{expected.get_year()},
                                                std::chrono::month{static_cast<unsigned>(expected.get_month())},
                                                std::chrono::day{static_cast<unsigned>(expected.get_day_of_month())}};
  return expectedDay < orgToday(zone, now);
}

PurchaseOrder PurchaseOrder::fromJson(const fw::Json& row) {
  PurchaseOrder order;
  order.id = read::s(at(row, "id"));
  order.number = read::s(at(row, "number"));
  order.status = read::sOr(at(row, "status"), "sent");
  order.supplierName = read::firstSn({&at(row, "supplierName"), &at(at(row, "supplier"), "name")});
  order.expectedAt = read::t(at(row, "expectedAt"));
  for (const fw::Json& line : rowsOf(row, "lines")) order.lines.push_back(PurchaseOrderLine::fromJson(line));
  return order;
}

std::vector<PurchaseOrder> PurchaseOrder::parseList(const fw::Json& body) {
  const bool hasOrders = body.is_object() && body.contains("orders");
  std::vector<PurchaseOrder> orders;
  for (const fw::Json& row : rowsOf(body, hasOrders ? "orders" : "expected")) orders.push_back(fromJson(row));
  return orders;
}

PurchaseOrder PurchaseOrder::parseOne(const fw::Json& body) { return fromJson(unwrapRecord(body, "order")); }

}  // namespace app::supply
