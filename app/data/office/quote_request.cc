#include "data/office/quote_request.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "data/supply/supply_coercers.h"

namespace app::office {

namespace read = app::supply::read;
using app::supply::rowsOf;

namespace {

constexpr double kDaySeconds = 24.0 * 3600.0;

}  // namespace

SupplierQuoteLine SupplierQuoteLine::fromJson(const fw::Json& row) {
  SupplierQuoteLine line;
  line.id = read::s(read::at(row, "id"));
  line.requestLineId = read::s(read::at(row, "requestLineId"));
  line.description = read::s(read::at(row, "description"));
  line.quantity = read::d(read::at(row, "quantity"));
  line.unit = read::s(read::at(row, "unit"));
  line.unitPrice = read::d(read::at(row, "unitPrice"));
  line.totalAmount = read::d(read::at(row, "totalAmount"));
  return line;
}

bool SupplierQuote::validityLapsed(const Glib::DateTime& now) const {
  if (!validUntil) return false;
  return now.difference(*validUntil) > static_cast<GTimeSpan>(kDaySeconds * G_TIME_SPAN_SECOND);
}

SupplierQuote SupplierQuote::fromJson(const fw::Json& row) {
  SupplierQuote quote;
  quote.id = read::s(read::at(row, "id"));
  quote.supplierId = read::s(read::at(row, "supplierId"));
  quote.supplierName = read::sn(read::at(row, "supplierName"));
  quote.totalAmount = read::d(read::at(row, "totalAmount"));
  quote.deliveryDays = read::in(read::at(row, "deliveryDays"));
  quote.validUntil = read::t(read::at(row, "validUntil"));
  quote.reference = read::sn(read::at(row, "reference"));
  quote.notes = read::sn(read::at(row, "notes"));
  const fw::Json& chosen = read::at(row, "chosen");
  quote.chosen = chosen.is_boolean() && chosen.get<bool>();
  quote.createdAt = read::t(read::at(row, "createdAt"));
  for (const fw::Json& line : rowsOf(row, "lines")) quote.lines.push_back(SupplierQuoteLine::fromJson(line));
  return quote;
}

QuoteComparisonRow QuoteComparisonRow::fromJson(const fw::Json& row) {
  QuoteComparisonRow comparison;
  comparison.quoteId = read::s(read::at(row, "quoteId"));
  comparison.comparedAt = read::t(read::at(row, "comparedAt"));
  const fw::Json& snapshot = read::at(row, "snapshot");
  comparison.supplierName = read::sn(read::at(snapshot, "supplierName"));
  comparison.totalAmount = read::dn(read::at(snapshot, "totalAmount"));
  comparison.deliveryDays = read::in(read::at(snapshot, "deliveryDays"));
  return comparison;
}

const SupplierQuote* QuoteRequestDetail::chosen() const {
  for (const SupplierQuote& quote : quotes)
    if (quote.chosen) return &quote;
  return nullptr;
}

std::vector<SupplierQuote> QuoteRequestDetail::byPrice() const {
  std::vector<SupplierQuote> sorted = quotes;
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
  return lowest && quote.totalAmount == *lowest;
}

bool QuoteRequestDetail::isFastest(const SupplierQuote& quote) const {
  const std::optional<std::int64_t> fastest = fastestDays();
  return fastest && quote.deliveryDays == fastest;
}

QuoteRequestDetail QuoteRequestDetail::fromJson(const fw::Json& answer) {
  const fw::Json body = read::map(answer);
  QuoteRequestDetail detail;
  detail.request = app::supply::PurchaseRequestDetail::fromJson(body).request;
  for (const fw::Json& row : rowsOf(body, "quotes")) detail.quotes.push_back(SupplierQuote::fromJson(row));
  for (const fw::Json& row : rowsOf(body, "comparisons"))
    detail.comparisons.push_back(QuoteComparisonRow::fromJson(row));
  for (const fw::Json& row : rowsOf(body, "orders")) detail.orders.push_back(OrderSummary::fromJson(row));
  const fw::Json& request = read::at(body, "request");
  if (request.is_object()) detail.selectionReason = read::sn(read::at(request, "selectionReason"));
  return detail;
}

}  // namespace app::office
