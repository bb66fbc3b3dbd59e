/*
 * Reads a quote request with its quotes, past comparisons and orders, and answers which quote is
 * chosen, cheapest or fastest. QuoteRequestDetail::fromJson hands each row to the reader of its
 * type. The answers are computed from the lists at each call and nothing is cached, so isLowest
 * sorts a copy of the quotes each time it is asked.
 */
#include "data/office/quote_request.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include "base/time/json_instant.h"

namespace app::office {

namespace {

constexpr double kDaySeconds = 24.0 * 3600.0;

}  // namespace

SupplierQuoteLine SupplierQuoteLine::fromJson(const fw::Json& row) {
  SupplierQuoteLine line;
  line.id = fw::json::text(row, "id");
  line.requestLineId = fw::json::text(row, "requestLineId");
  line.description = fw::json::text(row, "description");
  line.quantity = fw::json::optionalFiniteReal(row, "quantity").value_or(0);
  line.unit = fw::json::text(row, "unit");
  line.unitPrice = fw::json::optionalFiniteReal(row, "unitPrice").value_or(0);
  line.totalAmount = fw::json::optionalFiniteReal(row, "totalAmount").value_or(0);
  return line;
}

bool SupplierQuote::validityLapsed(const Glib::DateTime& now) const {
  if (!validUntil) return false;
  // The quote lapses only when more than 24 hours have passed since validUntil: with 10 May 00:00
  // it still holds at 11 May 00:00 and has lapsed just after. The span is in microseconds, 86,400
  // × 1,000,000.
  return now.difference(*validUntil) > static_cast<GTimeSpan>(kDaySeconds * G_TIME_SPAN_SECOND);
}

SupplierQuote SupplierQuote::fromJson(const fw::Json& row) {
  SupplierQuote quote;
  quote.id = fw::json::text(row, "id");
  quote.supplierId = fw::json::text(row, "supplierId");
  quote.supplierName = fw::json::optionalTrimmedText(row, "supplierName");
  quote.totalAmount = fw::json::optionalFiniteReal(row, "totalAmount").value_or(0);
  quote.deliveryDays = fw::json::optionalTruncatedInteger(row, "deliveryDays");
  quote.validUntil = localInstant(row, "validUntil");
  quote.reference = fw::json::optionalTrimmedText(row, "reference");
  quote.notes = fw::json::optionalTrimmedText(row, "notes");
  const fw::Json& chosen = fw::json::memberOrNull(row, "chosen");
  // The type is tested first because get<bool> throws on another type; a 1 or the text "true"
  // therefore reads as not chosen.
  quote.chosen = chosen.is_boolean() && chosen.get<bool>();
  quote.createdAt = localInstant(row, "createdAt");
  for (const fw::Json& line : fw::json::replyObjects(row, {"lines"}))
    quote.lines.push_back(SupplierQuoteLine::fromJson(line));
  return quote;
}

QuoteComparisonRow QuoteComparisonRow::fromJson(const fw::Json& row) {
  QuoteComparisonRow comparison;
  comparison.quoteId = fw::json::text(row, "quoteId");
  comparison.comparedAt = localInstant(row, "comparedAt");
  // The figures come from the snapshot inside the row, not from the quote with that id, so the two
  // can differ. An amount that is missing stays none here, where SupplierQuote reads it as 0.
  const fw::Json& snapshot = fw::json::memberOrNull(row, "snapshot");
  comparison.supplierName = fw::json::optionalTrimmedText(snapshot, "supplierName");
  comparison.totalAmount = fw::json::optionalFiniteReal(snapshot, "totalAmount");
  comparison.deliveryDays = fw::json::optionalTruncatedInteger(snapshot, "deliveryDays");
  return comparison;
}

// The pointer leads into `quotes`, so it holds only while this detail lives and the list is not
// changed. If several quotes are marked, the first one is given.
const SupplierQuote* QuoteRequestDetail::chosen() const {
  for (const SupplierQuote& quote : quotes)
    if (quote.chosen) return &quote;
  return nullptr;
}

std::vector<SupplierQuote> QuoteRequestDetail::byPrice() const {
  std::vector<SupplierQuote> sorted = quotes;
  // Sorting a copy leaves `quotes` in the order received. The stable sort keeps equal totals in
  // that order too: 300, 250 (A), 250 (B) becomes A, B, 300.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const SupplierQuote& a, const SupplierQuote& b) { return a.totalAmount < b.totalAmount; });
  return sorted;
}

std::optional<Glib::DateTime> QuoteRequestDetail::lastComparedAt() const {
  std::optional<Glib::DateTime> latest;
  for (const QuoteComparisonRow& row : comparisons)
    if (row.comparedAt && (!latest || row.comparedAt->compare(*latest) > 0)) latest = row.comparedAt;
  return latest;
}

std::optional<double> QuoteRequestDetail::lowestPrice() const {
  // byPrice gives an empty list for no quotes, and front on an empty vector is undefined.
  if (quotes.empty()) return std::nullopt;
  return byPrice().front().totalAmount;
}

std::optional<std::int64_t> QuoteRequestDetail::fastestDays() const {
  std::optional<std::int64_t> fastest;
  for (const SupplierQuote& quote : quotes)
    if (quote.deliveryDays && (!fastest || *quote.deliveryDays < *fastest)) fastest = quote.deliveryDays;
  return fastest;
}

bool QuoteRequestDetail::isLowest(const SupplierQuote& quote) const {
  const std::optional<double> lowest = lowestPrice();
  // Exact comparison of doubles works here because the lowest price is a copy of one quote's
  // total, with no arithmetic in between. Quotes that tie at the lowest total all count as lowest.
  return lowest && quote.totalAmount == *lowest;
}

bool QuoteRequestDetail::isFastest(const SupplierQuote& quote) const {
  const std::optional<std::int64_t> fastest = fastestDays();
  // The first test matters: two empty optionals compare equal, so without it a quote with no
  // delivery time would count as fastest when none names one.
  return fastest && quote.deliveryDays == fastest;
}

QuoteRequestDetail QuoteRequestDetail::fromJson(const fw::Json& answer) {
  const fw::Json body = fw::json::objectOrEmpty(answer);
  QuoteRequestDetail detail;
  // The purchase request reader gets the whole body, and only its `request` is kept.
  detail.request = app::supply::PurchaseRequestDetail::fromJson(body).request;
  for (const fw::Json& row : fw::json::replyObjects(body, {"quotes"}))
    detail.quotes.push_back(SupplierQuote::fromJson(row));
  for (const fw::Json& row : fw::json::replyObjects(body, {"comparisons"}))
    detail.comparisons.push_back(QuoteComparisonRow::fromJson(row));
  for (const fw::Json& row : fw::json::replyObjects(body, {"orders"}))
    detail.orders.push_back(OrderSummary::fromJson(row));
  const fw::Json& request = fw::json::memberOrNull(body, "request");
  // The reason stands inside "request" and is read separately; it stays unset when "request" is
  // not an object.
  if (request.is_object()) detail.selectionReason = fw::json::optionalTrimmedText(request, "selectionReason");
  return detail;
}

}  // namespace app::office
