#pragma once

#include <glibmm/datetime.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/office/office_records.h"
#include "data/supply/goods_receipt.h"
#include "data/supply/purchase_order.h"
#include "json/json.h"

namespace app::office {

// One purchase order as the office reads it and as every write of it answers: its head,
// its lines (with the request line each came from), its receipts and its invoices.
struct OrderDetail {
  OrderSummary order;                                // from "order"; an empty one when absent
  std::map<std::string, std::string> requestLineIds;  // line id -> request line id, for lines that name one
  std::vector<app::supply::PurchaseOrderLine> lines;
  std::vector<app::supply::GoodsReceipt> receipts;
  std::vector<SupplierInvoice> invoices;
  std::optional<double> totalHt;  // "totals"."ht"

  // A receipt, or a line with something received.
  bool anythingReceived() const;
  // A draft or a sent order with nothing received.
  bool cancellable() const;
  // A line with a unit price.
  bool priced() const;
  // "totalAmount", else the total excluding tax; none when neither is known.
  std::optional<double> shownTotal() const;

  // A list key may hold the list or an object holding it under the same key; entries that
  // are no objects are skipped. A body that is no object reads as an empty one.
  static OrderDetail fromJson(const fw::Json& body);

  // The lines as the order form edits them: each with the request line it came from, its
  // unit ("pcs" when empty) and its price (0 when none).
  std::vector<OrderDraftLine> draftLines() const;
};

// The partial update of a draft order, keys in this order: "supplierId" only when it
// changed; "expectedAt" as a day or null; "notes" trimmed or null when blank; every line;
// "expectedVersion" last.
fw::Json buildOrderPatchPayload(const OrderDetail& order, const std::optional<Glib::DateTime>& expectedAt,
                                const std::vector<OrderDraftLine>& lines, const std::string& notes,
                                const std::optional<std::string>& supplierId);

}  // namespace app::office
