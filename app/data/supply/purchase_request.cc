/*
 * Reads purchase requests, their lines, history and the detail answer from the server's JSON.
 * PurchaseRequestDetail::fromJson first merges the lines into the request object, then lets
 * PurchaseRequest::fromJson read it as it would a list row, so both views share the same fallbacks
 * and total. History, order numbers and approval rights are taken from the outer body.
 */
#include "data/supply/purchase_request.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>
#include "base/time/json_instant.h"
#include "data/supply/supply_names.h"

namespace app::supply {

PurchaseRequestLine PurchaseRequestLine::fromJson(const fw::Json& row) {
  PurchaseRequestLine line;
  line.id = fw::json::text(row, "id");
  line.itemType = fw::json::optionalNonEmptyText(row, "itemType").value_or("other");
  line.description = goodsText(row, "description", "name");
  line.quantity = fw::json::optionalFiniteReal(row, "quantity").value_or(0);
  line.unit = goodsText(row, "unit", "unit");
  line.stockItemId = fw::json::optionalTrimmedText(row, "stockItemId");
  // Kept optional; the total computed in PurchaseRequest::fromJson counts an unset price as 0.
  line.estimatedUnitPrice = fw::json::optionalFiniteReal(row, "estimatedUnitPrice");
  return line;
}

// Wider than isEditable(): a submitted or approved request can be cancelled but no longer edited.
// A status not listed here, including one this code does not know, is not cancellable.
bool PurchaseRequest::isCancellable() const {
  return status == "draft" || status == "stock_check" || status == "submitted" || status == "returned" ||
         status == "approved";
}

PurchaseRequest PurchaseRequest::fromJson(const fw::Json& row) {
  PurchaseRequest request;
  request.id = fw::json::text(row, "id");
  request.number = fw::json::text(row, "number");
  // A request without a status is therefore both editable and cancellable.
  request.status = fw::json::optionalNonEmptyText(row, "status").value_or("draft");
  request.department = fw::json::optionalNonEmptyText(row, "department").value_or("other");
  request.source = fw::json::optionalNonEmptyText(row, "source").value_or("manual");
  request.reason = fw::json::optionalTrimmedText(row, "reason");
  request.neededBy = localInstant(row, "neededBy");
  request.requestedById = fw::json::optionalTrimmedText(row, "requestedById");
  request.requesterName =
      fw::json::firstTrimmedTextOf({fw::json::member(row, "requesterName"), fw::json::member(row, "requestedByName")});
  // Each fallback runs only while the name is still unset, so a flat name wins over the nested
  // person objects.
  if (!request.requesterName) request.requesterName = supplyPersonName(fw::json::memberOrNull(row, "requestedBy"));
  if (!request.requesterName) request.requesterName = supplyPersonName(fw::json::memberOrNull(row, "requester"));
  request.createdAt = localInstant(row, "createdAt");
  request.submittedAt = localInstant(row, "submittedAt");
  request.decidedAt = localInstant(row, "decidedAt");
  request.decidedByName = fw::json::optionalTrimmedText(row, "decidedByName");
  if (!request.decidedByName) request.decidedByName = supplyPersonName(fw::json::memberOrNull(row, "decidedBy"));
  request.decisionNote = fw::json::optionalTrimmedText(row, "decisionNote");
  // The lines must be read before the total, whose fallback sums them.
  for (const fw::Json& line : fw::json::replyObjects(row, {"lines"}))
    request.lines.push_back(PurchaseRequestLine::fromJson(line));
  // A total that was sent wins even when it is 0 or differs from the lines. Without one, 3 units
  // at 10 plus 2 units with no price give 30.
  if (const auto total = fw::json::optionalFiniteReal(row, "estimatedTotal")) {
    request.estimatedTotal = *total;
  } else {
    for (const PurchaseRequestLine& line : request.lines)
      request.estimatedTotal += line.quantity * line.estimatedUnitPrice.value_or(0);
  }
  // Not derived from the lines read above: when neither source has a count it stays unset, which
  // is not the same as 0 lines.
  request.lineCount = fw::json::optionalTruncatedInteger(row, "lineCount");
  if (!request.lineCount)
    request.lineCount = fw::json::optionalTruncatedInteger(fw::json::memberOrNull(row, "_count"), "lines");
  return request;
}

std::vector<PurchaseRequest> PurchaseRequest::parseList(const fw::Json& body) {
  std::vector<PurchaseRequest> requests;
  for (const fw::Json& row : fw::json::replyObjects(body, {"requests"})) requests.push_back(fromJson(row));
  return requests;
}

RequestHistoryEntry RequestHistoryEntry::fromJson(const fw::Json& row) {
  RequestHistoryEntry entry;
  entry.action = fw::json::firstTrimmedTextOf(
                     {fw::json::member(row, "action"), fw::json::member(row, "event"), fw::json::member(row, "type")})
                     .value_or("");
  entry.at = localInstantOf(fw::json::firstMember(row, {"createdAt", "at"}));
  entry.actorName =
      fw::json::firstTrimmedTextOf({fw::json::member(row, "userName"), fw::json::member(row, "actorName")});
  // The email is tried last, after both person objects, so it shows only when no name was found.
  if (!entry.actorName) entry.actorName = supplyPersonName(fw::json::memberOrNull(row, "actor"));
  if (!entry.actorName) entry.actorName = supplyPersonName(fw::json::memberOrNull(row, "user"));
  if (!entry.actorName) entry.actorName = fw::json::optionalTrimmedText(row, "actorEmail");
  entry.note = fw::json::optionalTrimmedText(row, "note");
  // Only the first of the three members that is present is searched: a "metadata" without a note
  // ends the search, even if "details" has one.
  if (const fw::Json* details = fw::json::firstMember(row, {"metadata", "details", "payload"}); !entry.note && details)
    entry.note = fw::json::optionalTrimmedText(*details, "note");
  return entry;
}

PurchaseRequestDetail PurchaseRequestDetail::fromJson(const fw::Json& answer) {
  const fw::Json body = fw::json::objectOrEmpty(answer);
  fw::Json request = fw::json::objectOrEmpty(body, "request");
  // An empty "request" object is treated like a missing one, and the body then serves as the
  // request.
  if (request.empty()) request = body;
  const fw::Json& outerLines = fw::json::memberOrNull(body, "lines");
  // Written into the local copy so that PurchaseRequest::fromJson sees the final lines when it
  // sums the total. An outer list wins even when empty; anything else there leaves the request's
  // own lines in place.
  request["lines"] = outerLines.is_array() ? outerLines : fw::json::memberOrNull(request, "lines");
  PurchaseRequestDetail detail;
  detail.request = PurchaseRequest::fromJson(request);
  for (const fw::Json& row : fw::json::replyObjects(body, {"history"}))
    detail.history.push_back(RequestHistoryEntry::fromJson(row));
  for (const fw::Json& row : fw::json::replyObjects(body, {"orders"})) {
    std::string number = fw::json::text(row, "number");
    // The trimmed reading only tests for a blank number; what is stored is the text as read above.
    // Orders without a number are left out, so this list can be shorter than "orders".
    if (fw::json::optionalTrimmedText(row, "number")) detail.orderNumbers.push_back(std::move(number));
  }
  const fw::Json& canApprove = fw::json::memberOrNull(body, "canApprove");
  // Only the JSON value true grants approval; a missing member, a 1 or the text "true" does not.
  detail.canApprove = canApprove.is_boolean() && canApprove.get<bool>();
  detail.approvalLimit = fw::json::optionalFiniteReal(body, "approvalLimit");
  return detail;
}

}  // namespace app::supply
