#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/office/office_records.h"
#include "data/supply/purchase_request.h"
#include "json/json.h"

// A purchase request as the quotes desk reads it: the request with its lines, the quotes
// recorded from suppliers, the comparisons saved and the orders made from it. Reading is
// tolerant, as for every office record.
namespace app::office {

// The price a quote gives one request line. No screen shows it.
struct SupplierQuoteLine {
  std::string id;
  std::string requestLineId;
  std::string description;
  double quantity = 0;
  std::string unit;
  double unitPrice = 0;
  double totalAmount = 0;

  static SupplierQuoteLine fromJson(const fw::Json& row);
};

// One supplier's answer to a request; the amount excludes VAT.
struct SupplierQuote {
  std::string id;
  std::string supplierId;
  std::optional<std::string> supplierName;  // trimmed
  double totalAmount = 0;                   // 0 when absent or no number
  std::optional<std::int64_t> deliveryDays;
  std::optional<Glib::DateTime> validUntil;  // a bare day is local midnight at its start
  std::optional<std::string> reference;
  std::optional<std::string> notes;
  bool chosen = false;  // only the JSON true
  std::optional<Glib::DateTime> createdAt;
  std::vector<SupplierQuoteLine> lines;

  // The validity ended more than 24 hours before `now`.
  bool validityLapsed(const Glib::DateTime& now) const;

  static SupplierQuote fromJson(const fw::Json& row);
};

// One quote's entry in a saved comparison, with its figures as they stood then.
struct QuoteComparisonRow {
  std::string quoteId;
  std::optional<Glib::DateTime> comparedAt;
  std::optional<std::string> supplierName;  // from "snapshot"
  std::optional<double> totalAmount;
  std::optional<std::int64_t> deliveryDays;

  static QuoteComparisonRow fromJson(const fw::Json& row);
};

struct QuoteRequestDetail {
  app::supply::PurchaseRequest request;  // with its lines, read as a request detail
  std::vector<SupplierQuote> quotes;     // in the answer's order
  std::vector<QuoteComparisonRow> comparisons;
  std::vector<OrderSummary> orders;
  // The trimmed "selectionReason" of the answer's "request" object; none when empty or
  // when there is no such object.
  std::optional<std::string> selectionReason;

  // The first quote, in the answer's order, that is chosen; none when none is.
  const SupplierQuote* chosen() const;
  // The quotes by amount, lowest first; equal amounts keep the answer's order.
  std::vector<SupplierQuote> byPrice() const;
  // The latest time among the comparison rows that carry one.
  std::optional<Glib::DateTime> lastComparedAt() const;
  // The lowest amount; none without quotes. Every quote of that amount is a lowest one.
  std::optional<double> lowestPrice() const;
  // The fewest delivery days among the quotes that state some; none when no quote does.
  std::optional<std::int64_t> fastestDays() const;
  bool isLowest(const SupplierQuote& quote) const;
  bool isFastest(const SupplierQuote& quote) const;

  // An answer that is no object reads as an empty one.
  static QuoteRequestDetail fromJson(const fw::Json& body);
};

}  // namespace app::office
