/*
 * Reads the movements of stock from the server's JSON, one record per row under "movements". Names
 * and codes are taken from the row first and from its nested objects only when missing there.
 */
#include "data/supply/stock_movement.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>
#include "base/time/json_instant.h"
#include "data/supply/supply_names.h"

namespace app::supply {

StockMovement StockMovement::fromJson(const fw::Json& value) {
  StockMovement movement;
  movement.id = fw::json::text(value, "id");
  movement.kind = fw::json::text(value, "kind");
  movement.quantity = fw::json::optionalFiniteReal(value, "quantity").value_or(0);
  // Not worked out from the quantity when missing; it stays unset, so the balance shown is the
  // server's or none.
  movement.quantityAfter = fw::json::optionalFiniteReal(value, "quantityAfter");
  movement.workOrderCode = fw::json::firstTrimmedTextOf(
      {fw::json::member(value, "workOrderCode"), fw::json::member(fw::json::memberOrNull(value, "workOrder"), "code")});
  movement.note = fw::json::optionalTrimmedText(value, "note");
  movement.createdAt = localInstant(value, "createdAt");
  movement.createdByName = fw::json::optionalTrimmedText(value, "createdByName");
  // The nested person is consulted only when the flat name is missing or blank; if neither gives a
  // name, it stays unset.
  if (!movement.createdByName) movement.createdByName = supplyPersonName(fw::json::memberOrNull(value, "createdBy"));
  return movement;
}

std::vector<StockMovement> StockMovement::parseList(const fw::Json& answer) {
  std::vector<StockMovement> movements;
  // Rows are appended in the order they are handed over, with no sorting by date here.
  for (const fw::Json& row : fw::json::replyObjects(answer, {"movements"})) movements.push_back(fromJson(row));
  return movements;
}

}  // namespace app::supply
