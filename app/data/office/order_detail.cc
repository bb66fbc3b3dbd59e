#include "data/office/order_detail.h"

#include <text/trimmed_text.h>

#include <algorithm>

#include "data/supply/supply_coercers.h"

namespace app::office {

namespace read = app::supply::read;

namespace {

// The elements of `key` that are objects: the list itself, or the list that an object
// under the key holds under the same key.
std::vector<fw::Json> listOf(const fw::Json& body, const char* key) {
  const fw::Json* list = &read::at(body, key);
  if (list->is_object()) list = &read::at(*list, key);
  std::vector<fw::Json> rows;
  if (list->is_array())
    for (const fw::Json& row : *list)
      if (row.is_object()) rows.push_back(row);
  return rows;
}

}  // namespace

OrderDetail OrderDetail::fromJson(const fw::Json& body) {
  OrderDetail d;
  const fw::Json& order = read::at(body, "order");
  d.order = OrderSummary::fromJson(order.is_object() ? order : fw::Json::object());
  for (const fw::Json& row : listOf(body, "lines")) {
    d.lines.push_back(app::supply::PurchaseOrderLine::fromJson(row));
    const std::string requestLineId = read::s(read::at(row, "requestLineId"));
    if (!fw::trimmedText(requestLineId).empty()) d.requestLineIds[read::s(read::at(row, "id"))] = requestLineId;
  }
  for (const fw::Json& row : listOf(body, "receipts")) d.receipts.push_back(app::supply::GoodsReceipt::fromJson(row));
  for (const fw::Json& row : listOf(body, "invoices")) d.invoices.push_back(SupplierInvoice::fromJson(row));
  d.totalHt = read::dn(read::at(read::at(body, "totals"), "ht"));
  return d;
}

bool OrderDetail::anythingReceived() const {
  return !receipts.empty() || std::any_of(lines.begin(), lines.end(), [](const app::supply::PurchaseOrderLine& line) {
           return line.receivedQuantity > 0;
         });
}

bool OrderDetail::cancellable() const {
  return (order.status == "draft" || order.status == "sent") && !anythingReceived();
}

bool OrderDetail::priced() const {
  return std::any_of(lines.begin(), lines.end(),
                     [](const app::supply::PurchaseOrderLine& line) { return line.unitPrice.has_value(); });
}

std::optional<double> OrderDetail::shownTotal() const { return order.totalAmount ? order.totalAmount : totalHt; }

}  // namespace app::office
