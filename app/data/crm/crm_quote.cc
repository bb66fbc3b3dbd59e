#include "data/crm/crm_quote.h"

#include <json/json_lists.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_instant.h"
#include "data/crm/crm_reading.h"

namespace app {

using namespace crm_read;

namespace {

constexpr std::int64_t kDayUs = 86'400'000'000;

// "yyyy-MM-dd" at the start of the text.
bool startsWithDate(const std::string& text) {
  if (text.size() < 10) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

}  // namespace

CrmQuoteLine CrmQuoteLine::fromJson(const fw::Json& object) {
  return {text(object, "description"), number(object, "quantity"), text(object, "unit"), number(object, "unitPrice"),
          optionalText(object, "mixId")};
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
  q.id = text(object, "id");
  q.number = text(object, "number");
  q.status = text(object, "status", "draft");
  q.customerId = optionalText(object, "customerId");
  q.accountName = optionalText(object, "accountName");
  q.leadId = optionalText(object, "leadId");
  q.leadName = optionalText(object, "leadName");
  q.opportunityId = optionalText(object, "opportunityId");
  q.totalAmount = optionalNumber(object, "totalAmount");
  q.currency = optionalText(object, "currency");
  q.validUntil = optionalText(object, "validUntil");
  q.isOverdue = optionalFlag(object, "isOverdue");
  q.sentAt = optionalText(object, "sentAt");
  q.decidedAt = optionalText(object, "decidedAt");
  q.concreteRequestId = optionalText(object, "concreteRequestId");
  q.lineCount = integer(object, "lineCount");
  q.createdAt = optionalText(object, "createdAt");
  q.version = integer(object, "version");
  q.notes = optionalText(object, "notes");
  q.lines = listOf(object, "lines", &CrmQuoteLine::fromJson);
  q.linesLoaded = fw::json::hasList(object, "lines");
  return q;
}

bool CrmQuote::isPastValidity(std::int64_t nowMs) const {
  if (isOverdue) return *isOverdue;
  if (!isSent() || !validUntil) return false;
  const std::string valid = fw::trimmedText(*validUntil);
  if (!startsWithDate(valid) || !crmInstantUs(valid)) return false;
  const std::optional<std::int64_t> day = crmInstantUs(valid.substr(0, 10));
  if (!day) return false;
  return nowMs * 1000 >= *day + kDayUs;
}

double CrmQuote::effectiveTotal() const {
  if (lines.empty()) return totalAmount.value_or(0.0);
  double total = 0.0;
  for (const CrmQuoteLine& line : lines) total += line.quantity * line.unitPrice;
  return total;
}

}  // namespace app
