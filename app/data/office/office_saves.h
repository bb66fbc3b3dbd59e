#pragma once

#include <glib.h>
#include <glibmm/date.h>
#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

// What the supplier invoice and supplier quote dialogs send when saved, read from the
// values they hold: the body, or none when the values do not make a valid record (the
// dialog then says "offInvoiceInvalid" or "offQuoteInvalid" and sends nothing). Amounts
// are read as typed quantities (Arabic-Indic digits, a decimal comma, blanks ignored).
namespace app::office {

struct InvoiceFormValues {
  std::optional<std::string> supplierId;
  std::optional<std::string> orderId;
  std::string invoiceNumber;
  std::string amountHt;     // required
  std::string vatAmount;    // none reads as 0
  std::string totalAmount;  // none leaves the total to HT + VAT
  Glib::DateTime invoiceDate = Glib::DateTime::create_now_local();
  std::optional<Glib::DateTime> dueDate;
};

// What keeps an invoice from being saved, field by field: the key of each field's
// message, none for a field that is right. A supplier must be chosen, the number must
// not be blank, the amount excluding VAT must be a number of 0 or more and the VAT must
// not be below 0.
struct InvoiceProblems {
  std::optional<std::string> supplier;
  std::optional<std::string> number;
  std::optional<std::string> amountHt;
  std::optional<std::string> vat;

  bool any() const { return supplier || number || amountHt || vat; }
};
InvoiceProblems invoiceProblems(const InvoiceFormValues& values);

// Valid without invoiceProblems.
std::optional<fw::Json> invoiceSaveBody(const InvoiceFormValues& values, const std::optional<std::string>& orgId);

// One request line as the quote prices it.
struct QuoteLinePrice {
  std::string requestLineId;
  double quantity = 0;  // ordered
  std::string price;    // typed unit price
};

struct QuoteFormValues {
  std::optional<std::string> supplierId;
  std::string amount;  // read only when the request has no lines
  std::vector<QuoteLinePrice> lines;
  std::string deliveryDays;
  std::optional<Glib::DateTime> validUntil;
  std::string reference;
  std::string notes;
};

// What keeps a quote from being saved, field by field: the key of each field's message,
// none for a field that is right. A supplier must be chosen, every line priced at 0 or
// more (one entry a line), the amount, read only without lines, 0 or more, and the
// delivery days empty or a whole number of 0 or more.
struct QuoteProblems {
  std::optional<std::string> supplier;
  std::optional<std::string> amount;
  std::vector<std::optional<std::string>> prices;
  std::optional<std::string> deliveryDays;

  bool any() const;
};
QuoteProblems quoteProblems(const QuoteFormValues& values);

// Valid without quoteProblems; the total is the sum of price × quantity over the lines when
// there are any, else the amount.
std::optional<fw::Json> quoteSaveBody(const QuoteFormValues& values);

// Delivery days: none for a blank text; otherwise the whole number of 0 or more it reads
// as, or false in `valid`.
std::optional<std::int64_t> deliveryDaysOf(const std::string& text, bool& valid);

// Local midnight at the start of `day`, as the dialogs' days are sent.
Glib::DateTime officeDayStart(const Glib::Date& day);

// The body of an invoice's payment: the day paid (local calendar day), the method, and
// the trimmed reference only when it is not blank.
fw::Json invoicePaymentBody(const Glib::DateTime& paidAt, const std::string& method, const std::string& reference);

// The total the form writes for HT and VAT as typed (each 0 when it does not read): their
// sum to the hundredth, halves away from zero, as a quantity ("1190", "12.5").
std::string invoiceTotalText(const std::string& amountHt, const std::string& vatAmount);

// Whether the amount fields take `c`: ASCII, Arabic-Indic and Eastern Arabic-Indic digits,
// point, comma and blank.
bool invoiceAmountCharacter(gunichar c);

}  // namespace app::office
