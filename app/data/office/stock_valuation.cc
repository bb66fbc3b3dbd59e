#include "data/office/stock_valuation.h"

#include "data/supply/supply_coercers.h"

namespace app::office {

namespace read = app::supply::read;

ValuationMaterial ValuationMaterial::fromJson(const fw::Json& row) {
  ValuationMaterial m;
  m.id = read::s(read::at(row, "id"));
  m.name = read::s(read::at(row, "name"));
  m.unit = read::s(read::at(row, "unit"));
  m.level = read::d(read::at(row, "level"));
  m.averageUnitCost = read::dn(read::at(row, "averageUnitCost"));
  m.value = read::d(read::at(row, "value"));
  return m;
}

StockValuation StockValuation::fromJson(const fw::Json& body) {
  StockValuation v;
  const fw::Json& totals = read::at(body, "totals");
  v.partsTotal = read::d(read::at(totals, "parts"));
  v.materialsTotal = read::d(read::at(totals, "materials"));
  v.overallTotal = read::d(read::at(totals, "all"));
  if (const fw::Json& rows = read::at(body, "byCategory"); rows.is_array())
    for (const fw::Json& row : rows)
      if (row.is_object()) v.byCategory.push_back({read::s(read::at(row, "category")), read::d(read::at(row, "value"))});
  if (const fw::Json& rows = read::at(body, "materials"); rows.is_array())
    for (const fw::Json& row : rows)
      if (row.is_object()) v.materials.push_back(ValuationMaterial::fromJson(row));
  return v;
}

}  // namespace app::office
