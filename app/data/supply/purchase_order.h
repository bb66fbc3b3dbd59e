#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/supply/date_time_equality.h"
#include "json/json.h"

namespace app::supply {

// One line of a purchase order as the store receives it.
struct PurchaseOrderLine {
  std::string id;
  std::string itemType = "other";  // also for an empty text
  std::string description;         // "description", else the stock item's or plant material's name
  double quantity = 0;
  std::string unit;
  double receivedQuantity = 0;
  std::optional<std::string> stockItemId;
  std::optional<std::string> plantMaterialId;
  std::optional<double> unitPrice;

  static PurchaseOrderLine fromJson(const fw::Json& row);

  bool operator==(const PurchaseOrderLine&) const = default;
};

// A purchase order as the store receives it.
struct PurchaseOrder {
  std::string id;
  std::string number;
  std::string status = "sent";              // also for an empty text
  std::optional<std::string> supplierName;  // "supplierName", else the supplier's name
  std::optional<Glib::DateTime> expectedAt;
  std::vector<PurchaseOrderLine> lines;

  bool isReceivable() const { return status == "sent" || status == "partially_received"; }
  // Still receivable and expected on a day before the day of `now`, both days read on the
  // organisation's clock of `zone`: an order expected today is not late before tomorrow.
  bool isLate(const Glib::DateTime& now, std::string_view zone) const;

  static PurchaseOrder fromJson(const fw::Json& row);
  // The rows under "orders" when the body has that key, else those under "expected".
  static std::vector<PurchaseOrder> parseList(const fw::Json& body);
  // One order, possibly wrapped under "order".
  static PurchaseOrder parseOne(const fw::Json& body);

  bool operator==(const PurchaseOrder&) const = default;
};

}  // namespace app::supply
