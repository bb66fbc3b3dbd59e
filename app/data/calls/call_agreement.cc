/*
 * Reads a call's agreement from the server's JSON and picks the summary to show. Only the two ids
 * are required; other members that are missing or unreadable leave their field empty or at its
 * default, so one bad value does not lose the agreement. Summaries are stored as received and
 * trimmed in summaryFor.
 */
#include "data/calls/call_agreement.h"

#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/time/iso_date_time.h"

namespace app {

namespace {

// An unreadable time gives the same result as an absent one, so a caller cannot tell them apart.
// The result is in UTC and needs converting before it is shown as local time.
std::optional<Glib::DateTime> timeOf(const fw::Json& object, const char* key) {
  const std::optional<std::string> text = fw::json::optionalNonEmptyString(object, key);
  if (!text) return std::nullopt;
  std::optional<Glib::DateTime> parsed = parseIsoDateTime(*text);
  if (!parsed) return std::nullopt;
  return parsed->to_utc();
}

}  // namespace

std::optional<CallAgreement> CallAgreement::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto text = [&value](const char* key) { return fw::json::optionalNonEmptyString(value, key); };
  std::optional<std::string> id = text("id");
  std::optional<std::string> callId = text("callId");
  if (!id || !callId) return std::nullopt;
  CallAgreement agreement;
  agreement.id = std::move(*id);
  agreement.callId = std::move(*callId);
  agreement.status = text("status").value_or("draft");
  agreement.source = text("source");
  agreement.summaryFr = text("summaryFr");
  agreement.summaryAr = text("summaryAr");
  agreement.items = AgreementItem::listFromJson(fw::json::memberOrNull(value, "items"));
  agreement.customerId = text("customerId");
  agreement.orderId = text("orderId");
  agreement.orderRef = text("orderRef");
  agreement.sentAt = timeOf(value, "sentAt");
  agreement.confirmedAt = timeOf(value, "confirmedAt");
  agreement.callDate = timeOf(value, "callDate");
  agreement.createdAt = timeOf(value, "createdAt");
  agreement.emailTo = text("emailTo");
  return agreement;
}

std::optional<std::string> CallAgreement::summaryFor(const std::string& languageCode) const {
  const std::string arabic = summaryAr ? fw::trimmedText(*summaryAr) : std::string();
  const std::string french = summaryFr ? fw::trimmedText(*summaryFr) : std::string();
  // The references only order the two local texts by language; the return copies the chosen one.
  // In "ar" with an Arabic summary of blanks and the French " Oui ", first is empty and the result
  // is "Oui".
  const std::string& first = languageCode == "ar" ? arabic : french;
  const std::string& second = languageCode == "ar" ? french : arabic;
  if (!first.empty()) return first;
  if (!second.empty()) return second;
  return std::nullopt;
}

}  // namespace app
