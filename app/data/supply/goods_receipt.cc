/*
 * Builds goods receipts from the server's JSON. Both parseList and parseOne end in
 * GoodsReceipt::fromJson, which hands each row under "lines" to ReceiptLine::fromJson. Values the
 * row itself lacks are looked up in its nested order or order line, so a bare row and one with its
 * relations give the same record.
 */
#include "data/supply/goods_receipt.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>
#include "base/time/json_instant.h"
#include "data/supply/wrapped_record.h"

namespace app::supply {

ReceiptLine ReceiptLine::fromJson(const fw::Json& row) {
  ReceiptLine line;
  line.id = fw::json::text(row, "id");
  line.description =
      fw::json::firstTrimmedTextOf({fw::json::member(row, "description"),
                                    fw::json::member(fw::json::memberOrNull(row, "orderLine"), "description")})
          .value_or("");
  line.unit = fw::json::firstTrimmedTextOf(
                  {fw::json::member(row, "unit"), fw::json::member(fw::json::memberOrNull(row, "orderLine"), "unit")})
                  .value_or("");
  line.quantityReceived = fw::json::optionalFiniteReal(row, "quantityReceived").value_or(0);
  // Stays unset when missing, while the received quantity falls to 0, so that no accepted figure
  // is distinguishable from 0 accepted.
  line.quantityAccepted = fw::json::optionalFiniteReal(row, "quantityAccepted");
  line.rejectionReason = fw::json::optionalTrimmedText(row, "rejectionReason");
  return line;
}

GoodsReceipt GoodsReceipt::fromJson(const fw::Json& row) {
  GoodsReceipt receipt;
  receipt.id = fw::json::text(row, "id");
  receipt.number = fw::json::text(row, "number");
  // With this default a receipt without a status answers true to awaitingCheck().
  receipt.status = fw::json::optionalNonEmptyText(row, "status").value_or("pending_check");
  receipt.orderId = fw::json::firstTrimmedTextOf(
      {fw::json::member(row, "orderId"), fw::json::member(fw::json::memberOrNull(row, "order"), "id")});
  receipt.orderNumber = fw::json::firstTrimmedTextOf(
      {fw::json::member(row, "orderNumber"), fw::json::member(fw::json::memberOrNull(row, "order"), "number")});
  // The flat name comes first, then the order's supplier, then the receipt's own, so a receipt
  // naming two suppliers shows the one ordered from.
  receipt.supplierName = fw::json::firstTrimmedTextOf(
      {fw::json::member(row, "supplierName"),
       fw::json::member(fw::json::memberOrNull(fw::json::memberOrNull(row, "order"), "supplier"), "name"),
       fw::json::member(fw::json::memberOrNull(row, "supplier"), "name")});
  receipt.deliveryNoteRef = fw::json::optionalTrimmedText(row, "deliveryNoteRef");
  receipt.receivedAt = localInstant(row, "receivedAt");
  receipt.notes = fw::json::optionalTrimmedText(row, "notes");
  for (const fw::Json& line : fw::json::replyObjects(row, {"lines"}))
    receipt.lines.push_back(ReceiptLine::fromJson(line));
  return receipt;
}

std::vector<GoodsReceipt> GoodsReceipt::parseList(const fw::Json& body) {
  std::vector<GoodsReceipt> receipts;
  for (const fw::Json& row : fw::json::replyObjects(body, {"receipts"})) receipts.push_back(fromJson(row));
  return receipts;
}

// The wrapper has to be removed first, since fromJson looks for its members directly on the row it
// is given.
GoodsReceipt GoodsReceipt::parseOne(const fw::Json& body) { return fromJson(unwrapRecord(body, "receipt")); }

}  // namespace app::supply
