#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app::office {

// One plant material of the stock valuation.
struct ValuationMaterial {
  std::string id;
  std::string name;
  std::string unit;
  double level = 0;                       // the quantity in stock
  std::optional<double> averageUnitCost;  // none when the server has none
  double value = 0;

  static ValuationMaterial fromJson(const fw::Json& row);
  bool operator==(const ValuationMaterial&) const = default;
};

// The parts' value of one stock category.
struct CategoryValue {
  std::string category;
  double value = 0;
  bool operator==(const CategoryValue&) const = default;
};

// What the store is worth, as the server values it: the three totals, the parts by
// category and the plant materials, in the answer's order. Missing or unreadable figures
// read as 0; a numeric text counts as its number.
struct StockValuation {
  double partsTotal = 0;
  double materialsTotal = 0;
  double overallTotal = 0;
  std::vector<CategoryValue> byCategory;
  std::vector<ValuationMaterial> materials;

  static StockValuation fromJson(const fw::Json& body);
  bool operator==(const StockValuation&) const = default;
};

}  // namespace app::office
