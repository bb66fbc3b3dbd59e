/*
 * Turns quote JSON into records, writes single lines back to JSON, and answers two questions about
 * a quote: whether its validity has run out and what it amounts to. A quote hands the elements of
 * its "lines" to the line reader, and the amount is later worked out from those lines rather than
 * from the stated total.
 */
#include "data/crm/crm_quote.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_instant.h"

namespace app {

namespace {

// 24 h in microseconds, the unit that crmInstantUs answers in.
constexpr std::int64_t kDayUs = 86'400'000'000;

// "yyyy-MM-dd" at the start of the text.
bool startsWithDate(const std::string& text) {
  if (text.size() < 10) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    // Only the shape is tested: "2025-13-40" passes here, which is why isPastValidity asks
    // crmInstantUs as well.
    if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

}  // namespace

CrmQuoteLine CrmQuoteLine::fromJson(const fw::Json& object) {
  // The values are matched to the members by position; swapping quantity and unitPrice here would
  // still compile.
  return {fw::json::text(object, "description"), fw::json::number(object, "quantity"), fw::json::text(object, "unit"),
          fw::json::number(object, "unitPrice"), fw::json::optionalNonEmptyText(object, "mixId")};
}

fw::Json CrmQuoteLine::toJson() const {
  fw::Json json = fw::Json::object();
  json["description"] = description;
  json["quantity"] = quantity;
  json["unit"] = unit;
  json["unitPrice"] = unitPrice;
  if (mixId && !mixId->empty()) json["mixId"] = *mixId;
  return json;
}

CrmQuote CrmQuote::fromJson(const fw::Json& object) {
  CrmQuote q;
  q.id = fw::json::text(object, "id");
  q.number = fw::json::text(object, "number");
  q.status = fw::json::text(object, "status", "draft");
  q.customerId = fw::json::optionalNonEmptyText(object, "customerId");
  q.accountName = fw::json::optionalNonEmptyText(object, "accountName");
  q.leadId = fw::json::optionalNonEmptyText(object, "leadId");
  q.leadName = fw::json::optionalNonEmptyText(object, "leadName");
  q.opportunityId = fw::json::optionalNonEmptyText(object, "opportunityId");
  q.totalAmount = fw::json::optionalNumber(object, "totalAmount");
  q.currency = fw::json::optionalNonEmptyText(object, "currency");
  q.validUntil = fw::json::optionalNonEmptyText(object, "validUntil");
  q.isOverdue = fw::json::optionalFlag(object, "isOverdue");
  q.sentAt = fw::json::optionalNonEmptyText(object, "sentAt");
  q.decidedAt = fw::json::optionalNonEmptyText(object, "decidedAt");
  q.concreteRequestId = fw::json::optionalNonEmptyText(object, "concreteRequestId");
  q.lineCount = fw::json::truncatedNumber(object, "lineCount");
  q.createdAt = fw::json::optionalNonEmptyText(object, "createdAt");
  q.version = fw::json::truncatedNumber(object, "version");
  q.notes = fw::json::optionalNonEmptyText(object, "notes");
  q.lines = fw::json::listOfRecords(object, "lines", &CrmQuoteLine::fromJson);
  q.linesLoaded = fw::json::hasList(object, "lines");
  return q;
}

bool CrmQuote::isPastValidity(std::int64_t nowMs) const {
  // The server's verdict wins either way: false ends the question too, even for a date long gone,
  // and the status is not looked at.
  if (isOverdue) return *isOverdue;
  if (!isSent() || !validUntil) return false;
  const std::string valid = fw::trimmedText(*validUntil);
  if (!startsWithDate(valid) || !crmInstantUs(valid)) return false;
  const std::optional<std::int64_t> day = crmInstantUs(valid.substr(0, 10));
  if (!day) return false;
  // A quote valid until "2025-03-10" has `day` at 00:00 on the 10th, so it is past from 00:00 on
  // the 11th and not during the 10th. The clock is in milliseconds and is scaled up to match.
  return nowMs * 1000 >= *day + kDayUs;
}

double CrmQuote::effectiveTotal() const {
  // Lines win over a stated total that differs: 2 at 10.5 and 3 at 4 give 33 whatever totalAmount
  // says.
  if (lines.empty()) return totalAmount.value_or(0.0);
  double total = 0.0;
  for (const CrmQuoteLine& line : lines) total += line.quantity * line.unitPrice;
  return total;
}

}  // namespace app
