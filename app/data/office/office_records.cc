/*
 * Translates between the server's JSON and the value types of the purchasing office, in both
 * directions. Reading is lenient: a missing or unreadable member becomes none or a default, and
 * the list parsers run each row through the same fromJson as a single record. Writing leaves out
 * the optional members that are not set, and checks nothing, so validity has to be settled before
 * a body is built. The body of an order can be read back into form fields, so its keys must stay
 * the same on both sides. The invoice rules work on the parsed values alone and keep no state.
 */
#include "data/office/office_records.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <cmath>

#include "base/time/json_instant.h"
#include "data/dispatch/plan_rules.h"

namespace app::office {

namespace {

// None, an empty text and a text of blanks all give none, so the builders below can drop a key
// with a single `if`.
std::optional<std::string> trimmed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string t = fw::trimmedText(*text);
  if (t.empty()) return std::nullopt;
  return t;
}

// A row without a readable version counts as version 0.
std::int64_t versionOf(const fw::Json& row) { return fw::json::optionalTruncatedInteger(row, "version").value_or(0); }

}  // namespace

Supplier Supplier::fromJson(const fw::Json& row) {
  Supplier s;
  s.id = fw::json::text(row, "id");
  s.name = fw::json::text(row, "name");
  s.code = fw::json::optionalTrimmedText(row, "code");
  s.taxId = fw::json::optionalTrimmedText(row, "taxId");
  s.registryNumber = fw::json::optionalTrimmedText(row, "registryNumber");
  s.phone = fw::json::optionalTrimmedText(row, "phone");
  s.email = fw::json::optionalTrimmedText(row, "email");
  s.address = fw::json::optionalTrimmedText(row, "address");
  s.contactName = fw::json::optionalTrimmedText(row, "contactName");
  // Anything but an array leaves the list empty. Elements are turned into text whatever their
  // type, and none is skipped.
  if (const fw::Json& categories = fw::json::memberOrNull(row, "categories"); categories.is_array())
    for (const fw::Json& c : categories) s.categories.push_back(fw::textOf(c));
  s.paymentTermsDays = fw::json::optionalTruncatedInteger(row, "paymentTermsDays");
  s.notes = fw::json::optionalTrimmedText(row, "notes");
  s.rating = fw::json::optionalFiniteReal(row, "rating");
  const fw::Json& active = fw::json::memberOrNull(row, "isActive");
  // Only a real boolean false makes a supplier inactive; a missing member, null, 0 or the text
  // "false" leaves it active.
  s.isActive = !(active.is_boolean() && !active.get<bool>());
  s.version = versionOf(row);
  return s;
}

std::vector<Supplier> Supplier::parseList(const fw::Json& body) {
  std::vector<Supplier> list;
  for (const fw::Json& row : fw::json::replyObjects(body, {"suppliers"})) list.push_back(fromJson(row));
  return list;
}

OrderSummary OrderSummary::fromJson(const fw::Json& row) {
  OrderSummary o;
  o.id = fw::json::text(row, "id");
  o.number = fw::json::text(row, "number");
  // An order without a status is treated as a draft.
  o.status = fw::json::optionalNonEmptyText(row, "status").value_or("draft");
  o.supplierId = fw::json::text(row, "supplierId");
  // The flat member wins and the nested object is the fallback: {"supplier": {"name": "A"}} gives
  // "A". The request number below is found in the same way.
  o.supplierName = fw::json::firstTrimmedTextOf(
      {fw::json::member(row, "supplierName"), fw::json::member(fw::json::memberOrNull(row, "supplier"), "name")});
  o.requestId = fw::json::optionalTrimmedText(row, "requestId");
  o.requestNumber = fw::json::firstTrimmedTextOf(
      {fw::json::member(row, "requestNumber"), fw::json::member(fw::json::memberOrNull(row, "request"), "number")});
  o.expectedAt = localInstant(row, "expectedAt");
  o.sentAt = localInstant(row, "sentAt");
  o.createdAt = localInstant(row, "createdAt");
  // Stays none when missing, unlike an invoice's total, which becomes 0.
  o.totalAmount = fw::json::optionalFiniteReal(row, "totalAmount");
  o.notes = fw::json::optionalTrimmedText(row, "notes");
  o.version = versionOf(row);
  return o;
}

std::vector<OrderSummary> OrderSummary::parseList(const fw::Json& body) {
  std::vector<OrderSummary> list;
  for (const fw::Json& row : fw::json::replyObjects(body, {"orders"})) list.push_back(fromJson(row));
  return list;
}

// A paid invoice, or one without a due date, is never overdue. A due date that is only a day
// covers that whole day: due on 10 March, it is overdue from 11 March 00:00 on, that instant
// included. A due date with a time is overdue only after its instant, so at exactly that moment it
// is not yet.
bool SupplierInvoice::isOverdue(const Glib::DateTime& now) const {
  if (status == "paid" || !dueDate) return false;
  if (dueIsDay) return dueDate->add_days(1).compare(now) <= 0;
  return dueDate->compare(now) < 0;
}

// "approved" and "paid" are past this step, and a status this code does not know is refused as
// well.
bool SupplierInvoice::approvable() const { return status == "received" || status == "matched" || status == "disputed"; }

// Of the approvable statuses only "matched" goes without a note. Keep these a subset of the ones
// in approvable().
bool SupplierInvoice::approvalNeedsNote() const { return status == "received" || status == "disputed"; }

// Everything not paid counts, disputed invoices too: 100 paid, 50 received and 30 disputed give
// 80. An invoice whose amount was missing was read as 0 and adds nothing; an empty list gives 0.
double unpaidTotal(const std::vector<SupplierInvoice>& shown) {
  double sum = 0;
  for (const SupplierInvoice& invoice : shown)
    if (invoice.status != "paid") sum += invoice.totalAmount;
  return sum;
}

InvoiceDetail InvoiceDetail::parse(const fw::Json& body) {
  InvoiceDetail detail;
  detail.invoice = SupplierInvoice::parseOne(body);
  // "acceptedValue" stands beside "invoice" in the body, not inside it, so it is read from the
  // outer object. Anything but a number leaves it unset.
  if (body.is_object())
    if (const fw::Json& accepted = fw::json::memberOrNull(body, "acceptedValue"); accepted.is_number())
      detail.acceptedValue = accepted.get<double>();
  return detail;
}

// Built at the first call and kept for the rest of the run, so the returned reference stays valid.
// The texts must match those compared in isOverdue, approvable and unpaidTotal.
const std::vector<std::string>& invoiceStatuses() {
  static const std::vector<std::string> list{"received", "matched", "disputed", "approved", "paid"};
  return list;
}

const std::vector<std::string>& paymentMethods() {
  static const std::vector<std::string> list{"transfer", "cheque", "cash", "other"};
  return list;
}

SupplierInvoice SupplierInvoice::fromJson(const fw::Json& row) {
  SupplierInvoice i;
  i.id = fw::json::text(row, "id");
  i.invoiceNumber = fw::json::text(row, "invoiceNumber");
  // An invoice without a status counts as just received, which makes it approvable with a note.
  i.status = fw::json::optionalNonEmptyText(row, "status").value_or("received");
  i.supplierName = fw::json::firstTrimmedTextOf(
      {fw::json::member(row, "supplierName"), fw::json::member(fw::json::memberOrNull(row, "supplier"), "name")});
  i.orderId = fw::json::optionalTrimmedText(row, "orderId");
  i.orderNumber = fw::json::firstTrimmedTextOf(
      {fw::json::member(row, "orderNumber"), fw::json::member(fw::json::memberOrNull(row, "order"), "number")});
  i.invoiceDate = localInstant(row, "invoiceDate");
  i.dueDate = localInstant(row, "dueDate");
  // The raw text is looked at again because the parsed date no longer tells a bare day from
  // midnight. A 'T' or a space in it means that a time follows. isOverdue depends on this flag.
  if (const fw::Json& due = fw::json::memberOrNull(row, "dueDate"); i.dueDate && due.is_string())
    i.dueIsDay = due.get_ref<const std::string&>().find_first_of("Tt ") == std::string::npos;
  // Missing amounts become 0, so sums need no special case.
  i.amountHt = fw::json::optionalFiniteReal(row, "amountHt").value_or(0);
  i.vatAmount = fw::json::optionalFiniteReal(row, "vatAmount").value_or(0);
  i.totalAmount = fw::json::optionalFiniteReal(row, "totalAmount").value_or(0);
  // Kept as none when absent, so that a missing difference is not taken for a difference of 0.
  i.matchDifference = fw::json::optionalFiniteReal(row, "matchDifference");
  i.matchNote = fw::json::optionalTrimmedText(row, "matchNote");
  i.paidAt = localInstant(row, "paidAt");
  i.paymentRef = fw::json::optionalTrimmedText(row, "paymentRef");
  i.paymentMethod = fw::json::optionalTrimmedText(row, "paymentMethod");
  return i;
}

std::vector<SupplierInvoice> SupplierInvoice::parseList(const fw::Json& body) {
  std::vector<SupplierInvoice> list;
  for (const fw::Json& row : fw::json::replyObjects(body, {"invoices"})) list.push_back(fromJson(row));
  return list;
}

// Accepts both {"invoice": {...}} and the bare record. An "invoice" that is empty or no object
// falls back to the outer object, and a body that is no object gives an invoice with the defaults
// of fromJson. `outer` is a named copy because `inner` may refer into it.
SupplierInvoice SupplierInvoice::parseOne(const fw::Json& body) {
  const fw::Json outer = fw::json::objectOrEmpty(body);
  const fw::Json& inner = fw::json::memberOrNull(outer, "invoice");
  if (inner.is_object() && !inner.empty()) return fromJson(inner);
  return fromJson(outer);
}

// A line flagged unreadable is refused whatever number it holds. The quantity must be above 0,
// while a price of 0 is allowed: quantity 2 at price 0 passes, quantity 0 at price 5 does not. NaN
// fails both comparisons.
bool OrderDraftLine::isValid() const {
  if (quantityUnreadable || priceUnreadable) return false;
  return !fw::trimmedText(description).empty() && quantity > 0 && !fw::trimmedText(unit).empty() && unitPrice >= 0;
}

// Ids that are not set are left out, not written as null. The two unreadable flags are not written
// either, so isValid has to be asked before the line is turned into JSON.
fw::Json OrderDraftLine::toJson() const {
  fw::Json json = fw::Json::object();
  if (requestLineId) json["requestLineId"] = *requestLineId;
  json["itemType"] = itemType;
  if (stockItemId) json["stockItemId"] = *stockItemId;
  if (plantMaterialId) json["plantMaterialId"] = *plantMaterialId;
  json["description"] = fw::trimmedText(description);
  json["quantity"] = quantity;
  json["unit"] = fw::trimmedText(unit);
  json["unitPrice"] = unitPrice;
  return json;
}

OrderDraftLine OrderDraftLine::fromJson(const fw::Json& json) {
  OrderDraftLine line;
  line.requestLineId = fw::json::optionalTrimmedText(json, "requestLineId");
  // The fallback is the value a new line starts with; the same goes for the unit below.
  line.itemType = fw::json::optionalNonEmptyText(json, "itemType").value_or(line.itemType);
  line.stockItemId = fw::json::optionalTrimmedText(json, "stockItemId");
  line.plantMaterialId = fw::json::optionalTrimmedText(json, "plantMaterialId");
  line.description = fw::json::text(json, "description");
  // A missing quantity becomes 0, which isValid refuses; a missing price also becomes 0, which
  // isValid accepts.
  line.quantity = fw::json::optionalFiniteReal(json, "quantity").value_or(0);
  line.unit = fw::json::optionalNonEmptyText(json, "unit").value_or(line.unit);
  line.unitPrice = fw::json::optionalFiniteReal(json, "unitPrice").value_or(0);
  return line;
}

// Reads back what buildOrderCreatePayload wrote for the supplier, the date, the notes and the
// lines. "orgId", "requestId" and "quoteId" are not taken over, so a caller that builds a new body
// from these fields has to bring them itself. Elements of "lines" that are no objects are skipped.
OrderCreateFields OrderCreateFields::fromBody(const fw::Json& body) {
  OrderCreateFields fields;
  fields.supplierId = fw::json::optionalTrimmedText(body, "supplierId");
  fields.expectedAt = localInstant(body, "expectedAt");
  fields.notes = fw::json::text(body, "notes");
  const fw::Json& lines = fw::json::memberOrNull(body, "lines");
  if (lines.is_array())
    for (const fw::Json& line : lines)
      if (line.is_object()) fields.lines.push_back(OrderDraftLine::fromJson(line));
  return fields;
}

// The supplier is written even when empty; the other members appear only when they have something
// to say.
fw::Json buildOrderCreatePayload(const std::optional<std::string>& orgId, const std::string& supplierId,
                                 const std::optional<Glib::DateTime>& expectedAt,
                                 const std::vector<OrderDraftLine>& lines, const std::optional<std::string>& notes,
                                 const std::optional<std::string>& quoteId,
                                 const std::optional<std::string>& requestId) {
  fw::Json body = fw::Json::object();
  if (orgId && !orgId->empty()) body["orgId"] = *orgId;
  body["supplierId"] = supplierId;
  if (requestId) body["requestId"] = *requestId;
  if (quoteId) body["quoteId"] = *quoteId;
  if (expectedAt) body["expectedAt"] = planDayKey(*expectedAt);
  if (auto n = trimmed(notes)) body["notes"] = *n;
  // An order without lines has no "lines" member at all, rather than an empty array.
  if (!lines.empty()) {
    fw::Json list = fw::Json::array();
    for (const OrderDraftLine& line : lines) list.push_back(line.toJson());
    body["lines"] = std::move(list);
  }
  return body;
}

// A total that is given is sent as it is, even when it differs from the sum of the two amounts.
// Without one, the sum is rounded to two decimals: 100.10 + 19.019 = 119.119, times 100 is
// 11911.9, rounded 11912, which gives 119.12.
fw::Json buildInvoicePayload(const std::optional<std::string>& orgId, const std::string& supplierId,
                             const std::optional<std::string>& orderId, const std::string& invoiceNumber,
                             const Glib::DateTime& invoiceDate, const std::optional<Glib::DateTime>& dueDate,
                             double amountHt, double vatAmount, std::optional<double> totalAmount) {
  fw::Json body = fw::Json::object();
  if (orgId && !orgId->empty()) body["orgId"] = *orgId;
  body["supplierId"] = supplierId;
  if (orderId) body["orderId"] = *orderId;
  body["invoiceNumber"] = fw::trimmedText(invoiceNumber);
  body["invoiceDate"] = planDayKey(invoiceDate);
  if (dueDate) body["dueDate"] = planDayKey(*dueDate);
  body["amountHt"] = amountHt;
  body["vatAmount"] = vatAmount;
  // std::round takes halves away from zero.
  body["totalAmount"] = totalAmount ? *totalAmount : std::round((amountHt + vatAmount) * 100) / 100;
  return body;
}

// Unlike the order and invoice bodies, this one carries no "orgId". A delivery of 0 days is still
// sent, since only none leaves the member out.
fw::Json buildQuotePayload(const std::string& supplierId, double totalAmount, std::optional<std::int64_t> deliveryDays,
                           const std::optional<Glib::DateTime>& validUntil, const std::optional<std::string>& reference,
                           const std::optional<std::string>& notes, const std::vector<QuoteLine>& lines) {
  fw::Json body = fw::Json::object();
  body["supplierId"] = supplierId;
  body["totalAmount"] = totalAmount;
  if (deliveryDays) body["deliveryDays"] = *deliveryDays;
  if (validUntil) body["validUntil"] = planDayKey(*validUntil);
  if (auto r = trimmed(reference)) body["reference"] = *r;
  if (auto n = trimmed(notes)) body["notes"] = *n;
  if (!lines.empty()) {
    fw::Json list = fw::Json::array();
    // Each line names the request line it prices and carries nothing else but the unit price.
    for (const QuoteLine& line : lines)
      list.push_back(fw::Json{{"requestLineId", line.requestLineId}, {"unitPrice", line.unitPrice}});
    body["lines"] = std::move(list);
  }
  return body;
}

}  // namespace app::office
