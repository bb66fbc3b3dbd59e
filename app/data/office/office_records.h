#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

// The records the purchasing office reads and the bodies it sends. Reading is tolerant: a
// missing or mistyped value gives the field's default, so that one odd row never hides a
// whole list.
namespace app::office {

struct Supplier {
  std::string id;
  std::string name;
  std::optional<std::string> code;
  std::optional<std::string> taxId;
  std::optional<std::string> registryNumber;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> contactName;
  std::vector<std::string> categories;
  std::optional<std::int64_t> paymentTermsDays;
  std::optional<std::string> notes;
  std::optional<double> rating;
  bool isActive = true;  // only the JSON false makes a supplier inactive
  std::int64_t version = 0;

  static Supplier fromJson(const fw::Json& row);
  static std::vector<Supplier> parseList(const fw::Json& body);  // rows under "suppliers"
};

struct OrderSummary {
  std::string id;
  std::string number;
  std::string status = "draft";  // also for an empty text
  std::string supplierId;
  std::optional<std::string> supplierName;  // "supplierName", else the "supplier" object's "name"
  std::optional<std::string> requestId;
  std::optional<std::string> requestNumber;  // "requestNumber", else the "request" object's "number"
  std::optional<Glib::DateTime> expectedAt;
  std::optional<Glib::DateTime> sentAt;
  std::optional<Glib::DateTime> createdAt;
  std::optional<double> totalAmount;
  std::optional<std::string> notes;
  std::int64_t version = 0;

  static OrderSummary fromJson(const fw::Json& row);
  static std::vector<OrderSummary> parseList(const fw::Json& body);  // rows under "orders"
};

// One supplier invoice; amounts in dinars.
struct SupplierInvoice {
  std::string id;
  std::string invoiceNumber;
  std::string status = "received";  // also for an empty text
  std::optional<std::string> supplierName;
  std::optional<std::string> orderId;
  std::optional<std::string> orderNumber;
  std::optional<Glib::DateTime> invoiceDate;
  std::optional<Glib::DateTime> dueDate;
  bool dueIsDay = false;  // the due date came as a bare day (local midnight at its start)
  double amountHt = 0;
  double vatAmount = 0;
  double totalAmount = 0;
  std::optional<double> matchDifference;
  std::optional<std::string> matchNote;
  std::optional<Glib::DateTime> paidAt;
  std::optional<std::string> paymentRef;
  std::optional<std::string> paymentMethod;

  // Not paid, with a due date before `now`; a due day only once that day has ended (from
  // the next local midnight).
  bool isOverdue(const Glib::DateTime& now) const;
  // "received", "matched" or "disputed".
  bool approvable() const;
  // "received" or "disputed": approving it asks for a note.
  bool approvalNeedsNote() const;

  static SupplierInvoice fromJson(const fw::Json& row);
  static std::vector<SupplierInvoice> parseList(const fw::Json& body);  // rows under "invoices"
  // The non-empty object under "invoice", else the body itself.
  static SupplierInvoice parseOne(const fw::Json& body);
};

// What the invoices in `shown` (those a list shows) leave to pay: the sum of the totals of
// those not paid.
double unpaidTotal(const std::vector<SupplierInvoice>& shown);

// The invoice detail read: the invoice and the accepted value of its order, only when the
// answer gives it as a number.
struct InvoiceDetail {
  SupplierInvoice invoice;
  std::optional<double> acceptedValue;

  static InvoiceDetail parse(const fw::Json& body);
};

// The invoice statuses in the order the office offers them, and the payment methods.
const std::vector<std::string>& invoiceStatuses();
const std::vector<std::string>& paymentMethods();

// One line of a purchase order being made.
struct OrderDraftLine {
  std::optional<std::string> requestLineId;
  std::string itemType = "part";
  std::optional<std::string> stockItemId;
  std::optional<std::string> plantMaterialId;
  std::string description;
  double quantity = 0;
  std::string unit = "pcs";
  double unitPrice = 0;
  // Set while the quantity or price field holds a text that does not read as a number;
  // never sent, and such a line is not valid.
  bool quantityUnreadable = false;
  bool priceUnreadable = false;

  // Description and unit not blank, quantity above 0, price 0 or more, both numbers read.
  bool isValid() const;
  // The keys in the order above; the optional ids only when set; texts trimmed.
  fw::Json toJson() const;
  // The line that toJson wrote; a missing or mistyped value gives the field's default.
  static OrderDraftLine fromJson(const fw::Json& json);
};

// One line of a quote: the price offered for one request line.
struct QuoteLine {
  std::string requestLineId;
  double unitPrice = 0;
};

// The body that creates a purchase order.
fw::Json buildOrderCreatePayload(const std::optional<std::string>& orgId, const std::string& supplierId,
                                 const std::optional<Glib::DateTime>& expectedAt = std::nullopt,
                                 const std::vector<OrderDraftLine>& lines = {},
                                 const std::optional<std::string>& notes = std::nullopt,
                                 const std::optional<std::string>& quoteId = std::nullopt,
                                 const std::optional<std::string>& requestId = std::nullopt);

// What a create body of buildOrderCreatePayload holds for the order form to show again:
// the supplier, the expected day at local midnight, the notes and the lines. A value that
// does not read is left out.
struct OrderCreateFields {
  std::optional<std::string> supplierId;
  std::optional<Glib::DateTime> expectedAt;
  std::string notes;
  std::vector<OrderDraftLine> lines;

  static OrderCreateFields fromBody(const fw::Json& body);
};

// The body that records a supplier invoice; without a total, HT + VAT to the hundredth,
// halves away from zero.
fw::Json buildInvoicePayload(const std::optional<std::string>& orgId, const std::string& supplierId,
                             const std::optional<std::string>& orderId, const std::string& invoiceNumber,
                             const Glib::DateTime& invoiceDate, const std::optional<Glib::DateTime>& dueDate,
                             double amountHt, double vatAmount, std::optional<double> totalAmount = std::nullopt);

// The body of a supplier quote; the organisation travels in the query only.
fw::Json buildQuotePayload(const std::string& supplierId, double totalAmount, std::optional<std::int64_t> deliveryDays,
                           const std::optional<Glib::DateTime>& validUntil, const std::optional<std::string>& reference,
                           const std::optional<std::string>& notes, const std::vector<QuoteLine>& lines);

}  // namespace app::office
