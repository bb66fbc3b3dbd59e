#include "data/supply/goods_receipt.h"

#include <nlohmann/json.hpp>

#include "data/supply/supply_coercers.h"

namespace app::supply {

using read::at;

ReceiptLine ReceiptLine::fromJson(const fw::Json& row) {
  ReceiptLine line;
  line.id = read::s(at(row, "id"));
  line.description = read::firstSn({&at(row, "description"), &at(at(row, "orderLine"), "description")}).value_or("");
  line.unit = read::firstSn({&at(row, "unit"), &at(at(row, "orderLine"), "unit")}).value_or("");
  line.quantityReceived = read::d(at(row, "quantityReceived"));
  line.quantityAccepted = read::dn(at(row, "quantityAccepted"));
  line.rejectionReason = read::sn(at(row, "rejectionReason"));
  return line;
}

GoodsReceipt GoodsReceipt::fromJson(const fw::Json& row) {
  GoodsReceipt receipt;
  receipt.id = read::s(at(row, "id"));
  receipt.number = read::s(at(row, "number"));
  receipt.status = read::sOr(at(row, "status"), "pending_check");
  receipt.orderId = read::firstSn({&at(row, "orderId"), &at(at(row, "order"), "id")});
  receipt.orderNumber = read::firstSn({&at(row, "orderNumber"), &at(at(row, "order"), "number")});
  receipt.supplierName = read::firstSn(
      {&at(row, "supplierName"), &at(at(at(row, "order"), "supplier"), "name"), &at(at(row, "supplier"), "name")});
  receipt.deliveryNoteRef = read::sn(at(row, "deliveryNoteRef"));
  receipt.receivedAt = read::t(at(row, "receivedAt"));
  receipt.notes = read::sn(at(row, "notes"));
  for (const fw::Json& line : rowsOf(row, "lines")) receipt.lines.push_back(ReceiptLine::fromJson(line));
  return receipt;
}

std::vector<GoodsReceipt> GoodsReceipt::parseList(const fw::Json& body) {
  std::vector<GoodsReceipt> receipts;
  for (const fw::Json& row : rowsOf(body, "receipts")) receipts.push_back(fromJson(row));
  return receipts;
}

GoodsReceipt GoodsReceipt::parseOne(const fw::Json& body) { return fromJson(unwrapRecord(body, "receipt")); }

}  // namespace app::supply
