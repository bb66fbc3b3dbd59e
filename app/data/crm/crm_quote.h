#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One line of a quote.
struct CrmQuoteLine {
  std::string description;
  double quantity = 0;
  std::string unit;
  double unitPrice = 0;
  std::optional<std::string> mixId;

  static CrmQuoteLine fromJson(const fw::Json& object);
  // "description", "quantity", "unit", "unitPrice" (reals) and "mixId" when not empty.
  fw::Json toJson() const;

  bool operator==(const CrmQuoteLine&) const = default;
};

// A quotation (the server's word).
struct CrmQuote {
  std::string id;
  std::string number;
  std::string status = "draft";  // a quote-status word
  std::optional<std::string> customerId;
  std::optional<std::string> accountName;
  std::optional<std::string> leadId;
  std::optional<std::string> leadName;
  std::optional<std::string> opportunityId;  // the deal it was made from
  std::optional<double> totalAmount;
  std::optional<std::string> currency;
  std::optional<std::string> validUntil;
  std::optional<bool> isOverdue;  // the server's own verdict on validity
  std::optional<std::string> sentAt;
  std::optional<std::string> decidedAt;
  std::optional<std::string> concreteRequestId;
  std::int64_t lineCount = 0;
  std::optional<std::string> createdAt;
  std::int64_t version = 0;
  std::optional<std::string> notes;
  std::vector<CrmQuoteLine> lines;
  // Whether the object carried "lines" as an array (an empty one included).
  bool linesLoaded = false;

  static CrmQuote fromJson(const fw::Json& object);

  bool isDraft() const { return status == "draft"; }
  bool isSent() const { return status == "sent"; }
  bool isAccepted() const { return status == "accepted"; }
  std::optional<std::string> accountLabel() const { return accountName ? accountName : leadName; }
  // The server's "isOverdue" when sent; otherwise only a sent quote whose validity starts
  // with a date (yyyy-MM-dd) is past it, from 00:00 UTC of the next day on.
  bool isPastValidity(std::int64_t nowMs) const;
  // The sum of quantity times unit price over the lines, or the total without lines.
  double effectiveTotal() const;

  bool operator==(const CrmQuote&) const = default;
};

}  // namespace app
