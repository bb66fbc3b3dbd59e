#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <vector>

#include "data/supply/date_time_equality.h"
#include "json/json.h"

namespace app::supply {

// One line of a goods receipt.
struct ReceiptLine {
  std::string id;
  std::string description;  // "description", else the order line's
  std::string unit;         // "unit", else the order line's
  double quantityReceived = 0;
  std::optional<double> quantityAccepted;
  std::optional<std::string> rejectionReason;

  static ReceiptLine fromJson(const fw::Json& row);

  bool operator==(const ReceiptLine&) const = default;
};

// One receipt of goods against a purchase order.
struct GoodsReceipt {
  std::string id;
  std::string number;
  std::string status = "pending_check";    // also for an empty text
  std::optional<std::string> orderId;      // "orderId", else the order's "id"
  std::optional<std::string> orderNumber;  // "orderNumber", else the order's "number"
  // "supplierName", else the name of the order's supplier, else of "supplier".
  std::optional<std::string> supplierName;
  std::optional<std::string> deliveryNoteRef;
  std::optional<Glib::DateTime> receivedAt;
  std::optional<std::string> notes;
  std::vector<ReceiptLine> lines;

  bool awaitingCheck() const { return status == "pending_check"; }

  static GoodsReceipt fromJson(const fw::Json& row);
  static std::vector<GoodsReceipt> parseList(const fw::Json& body);  // "receipts"
  // One receipt, possibly wrapped under "receipt" with its lines beside the wrapper.
  static GoodsReceipt parseOne(const fw::Json& body);

  bool operator==(const GoodsReceipt&) const = default;
};

}  // namespace app::supply
