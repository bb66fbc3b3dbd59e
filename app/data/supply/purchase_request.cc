#include "data/supply/purchase_request.h"

#include <nlohmann/json.hpp>

#include "data/supply/supply_coercers.h"

namespace app::supply {

using read::at;

PurchaseRequestLine PurchaseRequestLine::fromJson(const fw::Json& row) {
  PurchaseRequestLine line;
  line.id = read::s(at(row, "id"));
  line.itemType = read::sOr(at(row, "itemType"), "other");
  line.description = read::ofGoods(row, "description", "name");
  line.quantity = read::d(at(row, "quantity"));
  line.unit = read::ofGoods(row, "unit", "unit");
  line.stockItemId = read::sn(at(row, "stockItemId"));
  line.estimatedUnitPrice = read::dn(at(row, "estimatedUnitPrice"));
  return line;
}

bool PurchaseRequest::isCancellable() const {
  return status == "draft" || status == "stock_check" || status == "submitted" || status == "returned" ||
         status == "approved";
}

PurchaseRequest PurchaseRequest::fromJson(const fw::Json& row) {
  PurchaseRequest request;
  request.id = read::s(at(row, "id"));
  request.number = read::s(at(row, "number"));
  request.status = read::sOr(at(row, "status"), "draft");
  request.department = read::sOr(at(row, "department"), "other");
  request.source = read::sOr(at(row, "source"), "manual");
  request.reason = read::sn(at(row, "reason"));
  request.neededBy = read::t(at(row, "neededBy"));
  request.requestedById = read::sn(at(row, "requestedById"));
  request.requesterName = read::firstSn({&at(row, "requesterName"), &at(row, "requestedByName")});
  if (!request.requesterName) request.requesterName = read::nameOf(at(row, "requestedBy"));
  if (!request.requesterName) request.requesterName = read::nameOf(at(row, "requester"));
  request.createdAt = read::t(at(row, "createdAt"));
  request.submittedAt = read::t(at(row, "submittedAt"));
  request.decidedAt = read::t(at(row, "decidedAt"));
  request.decidedByName = read::sn(at(row, "decidedByName"));
  if (!request.decidedByName) request.decidedByName = read::nameOf(at(row, "decidedBy"));
  request.decisionNote = read::sn(at(row, "decisionNote"));
  for (const fw::Json& line : rowsOf(row, "lines")) request.lines.push_back(PurchaseRequestLine::fromJson(line));
  if (const auto total = read::dn(at(row, "estimatedTotal"))) {
    request.estimatedTotal = *total;
  } else {
    for (const PurchaseRequestLine& line : request.lines)
      request.estimatedTotal += line.quantity * line.estimatedUnitPrice.value_or(0);
  }
  request.lineCount = read::in(at(row, "lineCount"));
  if (!request.lineCount) request.lineCount = read::in(at(at(row, "_count"), "lines"));
  return request;
}

std::vector<PurchaseRequest> PurchaseRequest::parseList(const fw::Json& body) {
  std::vector<PurchaseRequest> requests;
  for (const fw::Json& row : rowsOf(body, "requests")) requests.push_back(fromJson(row));
  return requests;
}

RequestHistoryEntry RequestHistoryEntry::fromJson(const fw::Json& row) {
  RequestHistoryEntry entry;
  entry.action =
      read::firstSn({&read::at(row, "action"), &read::at(row, "event"), &read::at(row, "type")}).value_or("");
  entry.at = read::t(read::firstPresent(row, {"createdAt", "at"}));
  entry.actorName = read::firstSn({&read::at(row, "userName"), &read::at(row, "actorName")});
  if (!entry.actorName) entry.actorName = read::nameOf(read::at(row, "actor"));
  if (!entry.actorName) entry.actorName = read::nameOf(read::at(row, "user"));
  if (!entry.actorName) entry.actorName = read::sn(read::at(row, "actorEmail"));
  entry.note = read::sn(read::at(row, "note"));
  if (!entry.note) entry.note = read::sn(read::at(read::firstPresent(row, {"metadata", "details", "payload"}), "note"));
  return entry;
}

PurchaseRequestDetail PurchaseRequestDetail::fromJson(const fw::Json& answer) {
  const fw::Json body = read::map(answer);
  fw::Json request = read::map(at(body, "request"));
  if (request.empty()) request = body;
  const fw::Json& outerLines = at(body, "lines");
  request["lines"] = outerLines.is_array() ? outerLines : at(request, "lines");
  PurchaseRequestDetail detail;
  detail.request = PurchaseRequest::fromJson(request);
  for (const fw::Json& row : rowsOf(body, "history")) detail.history.push_back(RequestHistoryEntry::fromJson(row));
  for (const fw::Json& row : rowsOf(body, "orders")) {
    std::string number = read::s(at(row, "number"));
    if (read::sn(at(row, "number"))) detail.orderNumbers.push_back(std::move(number));
  }
  const fw::Json& canApprove = at(body, "canApprove");
  detail.canApprove = canApprove.is_boolean() && canApprove.get<bool>();
  detail.approvalLimit = read::dn(at(body, "approvalLimit"));
  return detail;
}

}  // namespace app::supply
