#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app::supply {

// One item kept in the store.
struct StockItem {
  std::string id;
  std::string sku;
  std::string name;
  std::string category = "part";  // also for an empty text
  std::string unit = "pcs";       // also for an empty text
  double quantity = 0;            // "quantityOnHand", else "quantity"
  std::optional<double> minQuantity;
  std::optional<double> reorderQuantity;
  std::optional<std::string> location;
  bool isActive = true;  // false only for the JSON value false
  // A JSON truth value "low" wins; otherwise at or below the minimum, when there is one.
  bool low = false;
  std::optional<double> averageUnitCost;
  std::optional<double> value;

  static StockItem fromJson(const fw::Json& row);
  static std::vector<StockItem> parseList(const fw::Json& body);  // "items"

  bool operator==(const StockItem&) const = default;
};

// One stock item at or below its threshold.
struct StockAlert {
  std::string id;
  std::string name;
  std::string unit;
  double quantity = 0;
  std::optional<double> threshold;
  std::optional<std::string> openRequestId;

  static StockAlert fromJson(const fw::Json& row);
  static std::vector<StockAlert> parseList(const fw::Json& body);  // "items"

  bool operator==(const StockAlert&) const = default;
};

}  // namespace app::supply
