/*
 * Turns the server's valuation answer into plain values, taking the totals from their nested
 * object and the two lists row by row. The figures are taken as sent; nothing is summed or checked
 * against the totals.
 */
#include "data/office/stock_valuation.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

namespace app::office {

ValuationMaterial ValuationMaterial::fromJson(const fw::Json& row) {
  ValuationMaterial m;
  m.id = fw::json::text(row, "id");
  m.name = fw::json::text(row, "name");
  m.unit = fw::json::text(row, "unit");
  m.level = fw::json::optionalFiniteReal(row, "level").value_or(0);
  // Stays optional, unlike the level and value, so that an unknown cost can be told from a cost of
  // 0.
  m.averageUnitCost = fw::json::optionalFiniteReal(row, "averageUnitCost");
  m.value = fw::json::optionalFiniteReal(row, "value").value_or(0);
  return m;
}

StockValuation StockValuation::fromJson(const fw::Json& body) {
  StockValuation v;
  const fw::Json& totals = fw::json::memberOrNull(body, "totals");
  v.partsTotal = fw::json::optionalFiniteReal(totals, "parts").value_or(0);
  v.materialsTotal = fw::json::optionalFiniteReal(totals, "materials").value_or(0);
  v.overallTotal = fw::json::optionalFiniteReal(totals, "all").value_or(0);
  // Anything but an array leaves the list empty, and a row that is no object is dropped without
  // failing the rest.
  if (const fw::Json& rows = fw::json::memberOrNull(body, "byCategory"); rows.is_array())
    for (const fw::Json& row : rows)
      if (row.is_object())
        v.byCategory.push_back(
            {fw::json::text(row, "category"), fw::json::optionalFiniteReal(row, "value").value_or(0)});
  if (const fw::Json& rows = fw::json::memberOrNull(body, "materials"); rows.is_array())
    for (const fw::Json& row : rows)
      if (row.is_object()) v.materials.push_back(ValuationMaterial::fromJson(row));
  return v;
}

}  // namespace app::office
