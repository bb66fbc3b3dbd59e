/*
 * Reads an order answer into one OrderDetail and turns that back into what the order form edits
 * and sends. fromJson fills the lines and the requestLineIds map in the same pass, and draftLines
 * joins the two again by line id. buildOrderPatchPayload then takes the edited lines together with
 * the order as it was read, from which it needs the supplier and the version. The questions about
 * receipts, cancelling and prices are worked out from the members at each call, so nothing has to
 * be refreshed when a list changes.
 */
#include "data/office/order_detail.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <algorithm>

#include "data/dispatch/plan_rules.h"

namespace app::office {

OrderDetail OrderDetail::fromJson(const fw::Json& body) {
  OrderDetail d;
  const fw::Json& order = fw::json::memberOrNull(body, "order");
  d.order = OrderSummary::fromJson(order.is_object() ? order : fw::Json::object());
  for (const fw::Json& row : fw::json::replyObjects(fw::json::memberOrNull(body, "lines"), {"lines"})) {
    d.lines.push_back(app::supply::PurchaseOrderLine::fromJson(row));
    const std::string requestLineId = fw::json::text(row, "requestLineId");
    // A blank request line id gets no entry, so a missing key means "no request line" to
    // draftLines. The id is stored untrimmed. Rows that share one line id share one entry, and the
    // last non-blank value stays.
    if (!fw::trimmedText(requestLineId).empty()) d.requestLineIds[fw::json::text(row, "id")] = requestLineId;
  }
  for (const fw::Json& row : fw::json::replyObjects(fw::json::memberOrNull(body, "receipts"), {"receipts"}))
    d.receipts.push_back(app::supply::GoodsReceipt::fromJson(row));
  for (const fw::Json& row : fw::json::replyObjects(fw::json::memberOrNull(body, "invoices"), {"invoices"}))
    d.invoices.push_back(SupplierInvoice::fromJson(row));
  d.totalHt = fw::json::optionalFiniteReal(fw::json::memberOrNull(body, "totals"), "ht");
  return d;
}

bool OrderDetail::anythingReceived() const {
  // Either sign is enough: a line with a received quantity counts even when the receipts list is
  // empty, and the reverse.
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

std::vector<OrderDraftLine> OrderDetail::draftLines() const {
  std::vector<OrderDraftLine> drafts;
  for (const app::supply::PurchaseOrderLine& line : lines) {
    OrderDraftLine draft;
    if (const auto found = requestLineIds.find(line.id); found != requestLineIds.end())
      draft.requestLineId = found->second;
    draft.itemType = line.itemType;
    draft.stockItemId = line.stockItemId;
    draft.plantMaterialId = line.plantMaterialId;
    draft.description = line.description;
    draft.quantity = line.quantity;
    draft.unit = fw::trimmedText(line.unit).empty() ? "pcs" : line.unit;
    // The 0 also stands for "no price yet" in pickStockItem, which fills in the average cost only
    // over a 0.
    draft.unitPrice = line.unitPrice.value_or(0);
    drafts.push_back(std::move(draft));
  }
  return drafts;
}

fw::Json buildOrderPatchPayload(const OrderDetail& order, const std::optional<Glib::DateTime>& expectedAt,
                                const std::vector<OrderDraftLine>& lines, const std::string& notes,
                                const std::optional<std::string>& supplierId) {
  fw::Json body = fw::Json::object();
  // No supplier given and the same supplier given both leave the key out; the date and the notes
  // below are written even when empty, as null.
  if (supplierId && *supplierId != order.order.supplierId) body["supplierId"] = *supplierId;
  body["expectedAt"] = expectedAt ? fw::Json(planDayKey(*expectedAt)) : fw::Json();
  const std::string trimmed = fw::trimmedText(notes);
  body["notes"] = trimmed.empty() ? fw::Json() : fw::Json(trimmed);
  fw::Json list = fw::Json::array();
  for (const OrderDraftLine& line : lines) list.push_back(line.toJson());
  body["lines"] = std::move(list);
  // The version is the one that came with the read order, so the body names the state the edits
  // started from.
  body["expectedVersion"] = order.order.version;
  return body;
}

// The test is on presence, not on the amount: a "totalAmount" of 0 is shown as 0 even when the
// total excluding tax is 120.
std::optional<double> OrderDetail::shownTotal() const { return order.totalAmount ? order.totalAmount : totalHt; }

}  // namespace app::office
