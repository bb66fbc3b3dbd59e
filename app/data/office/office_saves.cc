/*
 * Turns the typed texts of the invoice and quote forms into the JSON that is sent. For each form a
 * problem function parses the texts and names a message for each field that fails, and the save
 * function calls it first and gives no body while a problem stands. The save function then parses
 * the texts again, so a rule loosened in a check must still suit the code that relies on it. The
 * payment body goes through no such check.
 */
#include "data/office/office_saves.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "data/dispatch/plan_rules.h"
#include "data/office/office_records.h"
#include "data/supply/supply_numbers.h"

namespace app::office {

using app::supply::parseQuantity;

InvoiceProblems invoiceProblems(const InvoiceFormValues& values) {
  InvoiceProblems problems;
  if (!values.supplierId || values.supplierId->empty()) problems.supplier = "offPickSupplier";
  if (fw::trimmedText(values.invoiceNumber).empty()) problems.number = "offInvoiceNumberRequired";
  const std::optional<double> ht = parseQuantity(values.amountHt);
  if (!ht || *ht < 0) problems.amountHt = "offAmountHtRequired";
  // A VAT text that does not read counts as 0 here and in invoiceSaveBody, so only a number below
  // 0 is a problem.
  if (parseQuantity(values.vatAmount).value_or(0) < 0) problems.vat = "offVatNegative";
  return problems;
}

std::optional<fw::Json> invoiceSaveBody(const InvoiceFormValues& values, const std::optional<std::string>& orgId) {
  // The supplier and the amount excluding VAT are dereferenced below without a test, which holds
  // only because this check has passed.
  if (invoiceProblems(values).any()) return std::nullopt;
  const std::optional<double> ht = parseQuantity(values.amountHt);
  const double vat = parseQuantity(values.vatAmount).value_or(0);
  const std::optional<double> total = parseQuantity(values.totalAmount);
  return buildInvoicePayload(orgId, *values.supplierId, values.orderId, values.invoiceNumber, values.invoiceDate,
                             values.dueDate, *ht, vat, total);
}

std::optional<std::int64_t> deliveryDaysOf(const std::string& text, bool& valid) {
  valid = true;
  const std::string trimmed = fw::trimmedText(text);
  if (trimmed.empty()) return std::nullopt;
  const std::optional<double> read = parseQuantity(trimmed);
  // "2.5" fails the floor test. The upper bound keeps the cast below within the range of the
  // integer.
  if (!read || *read < 0 || std::floor(*read) != *read || *read > 1e9) {
    valid = false;
    return std::nullopt;
  }
  return static_cast<std::int64_t>(*read);
}

bool QuoteProblems::any() const {
  return supplier || amount || deliveryDays ||
         std::any_of(prices.begin(), prices.end(), [](const auto& price) { return price.has_value(); });
}

QuoteProblems quoteProblems(const QuoteFormValues& values) {
  QuoteProblems problems;
  if (!values.supplierId || values.supplierId->empty()) problems.supplier = "offPickSupplier";
  for (const QuoteLinePrice& line : values.lines) {
    const std::optional<double> price = parseQuantity(line.price);
    // An entry is pushed for right prices too, so that the index of an entry is the index of its
    // line.
    problems.prices.push_back(!price || *price < 0 ? std::optional<std::string>("offQuotePriceRequired")
                                                   : std::nullopt);
  }
  if (values.lines.empty()) {
    const std::optional<double> amount = parseQuantity(values.amount);
    if (!amount || *amount < 0) problems.amount = "offQuoteAmountRequired";
  }
  bool daysValid = true;
  // Only the flag counts here; quoteSaveBody reads the number itself.
  deliveryDaysOf(values.deliveryDays, daysValid);
  if (!daysValid) problems.deliveryDays = "offDeliveryDaysInvalid";
  return problems;
}

std::optional<fw::Json> quoteSaveBody(const QuoteFormValues& values) {
  if (quoteProblems(values).any()) return std::nullopt;
  std::vector<QuoteLine> lines;
  double sum = 0;
  for (const QuoteLinePrice& line : values.lines) {
    const double price = parseQuantity(line.price).value_or(0);
    lines.push_back(QuoteLine{line.requestLineId, price});
    // Two lines of 10 at 2.5 and 4 at 3 give 25 + 12 = 37; the typed amount is then ignored.
    sum += price * line.quantity;
  }
  const double total = values.lines.empty() ? parseQuantity(values.amount).value_or(0) : sum;
  bool daysValid = true;
  const std::optional<std::int64_t> days = deliveryDaysOf(values.deliveryDays, daysValid);
  return buildQuotePayload(*values.supplierId, total, days, values.validUntil, values.reference, values.notes, lines);
}

Glib::DateTime officeDayStart(const Glib::Date& day) {
  return Glib::DateTime::create_local(day.get_year(), static_cast<int>(day.get_month()), day.get_day(), 0, 0, 0);
}

fw::Json invoicePaymentBody(const Glib::DateTime& paidAt, const std::string& method, const std::string& reference) {
  fw::Json body = fw::Json::object();
  body["paidAt"] = planDayKey(paidAt);
  body["paymentMethod"] = method.empty() ? std::string("transfer") : method;
  if (std::string ref = fw::trimmedText(reference); !ref.empty()) body["paymentRef"] = std::move(ref);
  return body;
}

std::string invoiceTotalText(const std::string& amountHt, const std::string& vatAmount) {
  // With "0.125" and no VAT, 12.5 rounds to 13 and gives 0.13.
  const double sum = parseQuantity(amountHt).value_or(0) + parseQuantity(vatAmount).value_or(0);
  // std::round takes halves away from zero.
  return app::supply::formatQty(std::round(sum * 100) / 100);
}

// Judges one character alone, so "1,,2" gets through and parsing decides later. A minus sign is
// refused.
bool invoiceAmountCharacter(gunichar c) {
  return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9) || c == '.' ||
         c == ',' || c == ' ';
}

}  // namespace app::office
