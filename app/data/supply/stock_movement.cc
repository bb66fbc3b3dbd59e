#include "data/supply/stock_movement.h"

#include <nlohmann/json.hpp>

#include "data/supply/supply_coercers.h"

namespace app::supply {

using read::at;

StockMovement StockMovement::fromJson(const fw::Json& value) {
  StockMovement movement;
  movement.id = read::s(at(value, "id"));
  movement.kind = read::s(at(value, "kind"));
  movement.quantity = read::d(at(value, "quantity"));
  movement.quantityAfter = read::dn(at(value, "quantityAfter"));
  movement.workOrderCode = read::firstSn({&at(value, "workOrderCode"), &at(at(value, "workOrder"), "code")});
  movement.note = read::sn(at(value, "note"));
  movement.createdAt = read::t(at(value, "createdAt"));
  movement.createdByName = read::sn(at(value, "createdByName"));
  if (!movement.createdByName) movement.createdByName = read::nameOf(at(value, "createdBy"));
  return movement;
}

std::vector<StockMovement> StockMovement::parseList(const fw::Json& answer) {
  std::vector<StockMovement> movements;
  for (const fw::Json& row : rowsOf(answer, "movements")) movements.push_back(fromJson(row));
  return movements;
}

}  // namespace app::supply
