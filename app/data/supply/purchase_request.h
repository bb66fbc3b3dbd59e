#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/supply/date_time_equality.h"
#include "json/json.h"

namespace app::supply {

// One line of a purchase request.
struct PurchaseRequestLine {
  std::string id;
  std::string itemType = "other";  // "other" also for an empty text
  std::string description;         // "description", else the stock item's or plant material's name
  double quantity = 0;
  std::string unit;  // "unit", else the stock item's or plant material's unit
  std::optional<std::string> stockItemId;
  std::optional<double> estimatedUnitPrice;

  static PurchaseRequestLine fromJson(const fw::Json& row);

  bool operator==(const PurchaseRequestLine&) const = default;
};

// One purchase request, as listed and as the head of its detail.
struct PurchaseRequest {
  std::string id;
  std::string number;
  std::string status = "draft";      // also for an empty text
  std::string department = "other";  // also for an empty text
  std::string source = "manual";     // also for an empty text
  std::optional<std::string> reason;
  std::optional<Glib::DateTime> neededBy;
  std::optional<std::string> requestedById;
  // "requesterName", "requestedByName", else the name of "requestedBy", else of "requester".
  std::optional<std::string> requesterName;
  // "estimatedTotal", else the sum of quantity × estimated unit price over the lines.
  double estimatedTotal = 0;
  std::optional<Glib::DateTime> createdAt;
  std::optional<Glib::DateTime> submittedAt;
  std::optional<Glib::DateTime> decidedAt;
  std::optional<std::string> decidedByName;  // "decidedByName", else the name of "decidedBy"
  std::optional<std::string> decisionNote;
  std::vector<PurchaseRequestLine> lines;
  std::optional<std::int64_t> lineCount;  // "lineCount", else "_count"."lines"

  bool isAwaitingDecision() const { return status == "submitted"; }
  bool isEditable() const { return status == "draft" || status == "returned"; }
  bool isCancellable() const;

  static PurchaseRequest fromJson(const fw::Json& row);
  // The rows under "requests" (or a bare list).
  static std::vector<PurchaseRequest> parseList(const fw::Json& body);

  bool operator==(const PurchaseRequest&) const = default;
};

// One event of a request's history.
struct RequestHistoryEntry {
  std::string action;                // "action", "event", "type"
  std::optional<Glib::DateTime> at;  // "createdAt", else "at"
  std::optional<std::string> actorName;
  // "note", else the "note" of the first present of "metadata", "details", "payload".
  std::optional<std::string> note;

  static RequestHistoryEntry fromJson(const fw::Json& row);

  bool operator==(const RequestHistoryEntry&) const = default;
};

// The answer of one request: the request with its lines, its history, the numbers of its
// purchase orders and what the user may decide on it.
struct PurchaseRequestDetail {
  PurchaseRequest request;
  std::vector<RequestHistoryEntry> history;
  std::vector<std::string> orderNumbers;
  bool canApprove = false;
  std::optional<double> approvalLimit;

  // The request is the body's "request" object, or the body itself; its lines are the
  // body's "lines" when that is a list, else its own. The other parts sit on the body.
  static PurchaseRequestDetail fromJson(const fw::Json& body);

  bool operator==(const PurchaseRequestDetail&) const = default;
};

}  // namespace app::supply
