#include "data/office/office_records.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <cmath>

#include "data/dispatch/plan_rules.h"
#include "data/supply/supply_coercers.h"

namespace app::office {

namespace read = app::supply::read;
using app::supply::rowsOf;

namespace {

std::optional<std::string> trimmed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string t = fw::trimmedText(*text);
  if (t.empty()) return std::nullopt;
  return t;
}

std::int64_t versionOf(const fw::Json& row) { return read::in(read::at(row, "version")).value_or(0); }

}  // namespace

Supplier Supplier::fromJson(const fw::Json& row) {
  Supplier s;
  s.id = read::s(read::at(row, "id"));
  s.name = read::s(read::at(row, "name"));
  s.code = read::sn(read::at(row, "code"));
  s.taxId = read::sn(read::at(row, "taxId"));
  s.registryNumber = read::sn(read::at(row, "registryNumber"));
  s.phone = read::sn(read::at(row, "phone"));
  s.email = read::sn(read::at(row, "email"));
  s.address = read::sn(read::at(row, "address"));
  s.contactName = read::sn(read::at(row, "contactName"));
  if (const fw::Json& categories = read::at(row, "categories"); categories.is_array())
    for (const fw::Json& c : categories) s.categories.push_back(read::s(c));
  s.paymentTermsDays = read::in(read::at(row, "paymentTermsDays"));
  s.notes = read::sn(read::at(row, "notes"));
  s.rating = read::dn(read::at(row, "rating"));
  const fw::Json& active = read::at(row, "isActive");
  s.isActive = !(active.is_boolean() && !active.get<bool>());
  s.version = versionOf(row);
  return s;
}

std::vector<Supplier> Supplier::parseList(const fw::Json& body) {
  std::vector<Supplier> list;
  for (const fw::Json& row : rowsOf(body, "suppliers")) list.push_back(fromJson(row));
  return list;
}

OrderSummary OrderSummary::fromJson(const fw::Json& row) {
  OrderSummary o;
  o.id = read::s(read::at(row, "id"));
  o.number = read::s(read::at(row, "number"));
  o.status = read::sOr(read::at(row, "status"), "draft");
  o.supplierId = read::s(read::at(row, "supplierId"));
  o.supplierName = read::firstSn({&read::at(row, "supplierName"), &read::at(read::at(row, "supplier"), "name")});
  o.requestId = read::sn(read::at(row, "requestId"));
  o.requestNumber = read::firstSn({&read::at(row, "requestNumber"), &read::at(read::at(row, "request"), "number")});
  o.expectedAt = read::t(read::at(row, "expectedAt"));
  o.sentAt = read::t(read::at(row, "sentAt"));
  o.createdAt = read::t(read::at(row, "createdAt"));
  o.totalAmount = read::dn(read::at(row, "totalAmount"));
  o.notes = read::sn(read::at(row, "notes"));
  o.version = versionOf(row);
  return o;
}

std::vector<OrderSummary> OrderSummary::parseList(const fw::Json& body) {
  std::vector<OrderSummary> list;
  for (const fw::Json& row : rowsOf(body, "orders")) list.push_back(fromJson(row));
  return list;
}

bool SupplierInvoice::isOverdue(const Glib::DateTime& now) const {
  if (status == "paid" || !dueDate) return false;
  if (dueIsDay) return dueDate->add_days(1).compare(now) <= 0;
  return dueDate->compare(now) < 0;
}

bool SupplierInvoice::approvable() const { return status == "received" || status == "matched" || status == "disputed"; }

bool SupplierInvoice::approvalNeedsNote() const { return status == "received" || status == "disputed"; }

double unpaidTotal(const std::vector<SupplierInvoice>& shown) {
  double sum = 0;
  for (const SupplierInvoice& invoice : shown)
    if (invoice.status != "paid") sum += invoice.totalAmount;
  return sum;
}

InvoiceDetail InvoiceDetail::parse(const fw::Json& body) {
  InvoiceDetail detail;
  detail.invoice = SupplierInvoice::parseOne(body);
  if (body.is_object())
    if (const fw::Json& accepted = read::at(body, "acceptedValue"); accepted.is_number())
      detail.acceptedValue = accepted.get<double>();
  return detail;
}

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
  i.id = read::s(read::at(row, "id"));
  i.invoiceNumber = read::s(read::at(row, "invoiceNumber"));
  i.status = read::sOr(read::at(row, "status"), "received");
  i.supplierName = read::firstSn({&read::at(row, "supplierName"), &read::at(read::at(row, "supplier"), "name")});
  i.orderId = read::sn(read::at(row, "orderId"));
  i.orderNumber = read::firstSn({&read::at(row, "orderNumber"), &read::at(read::at(row, "order"), "number")});
  i.invoiceDate = read::t(read::at(row, "invoiceDate"));
  i.dueDate = read::t(read::at(row, "dueDate"));
  if (const fw::Json& due = read::at(row, "dueDate"); i.dueDate && due.is_string())
    i.dueIsDay = due.get_ref<const std::string&>().find_first_of("Tt ") == std::string::npos;
  i.amountHt = read::d(read::at(row, "amountHt"));
  i.vatAmount = read::d(read::at(row, "vatAmount"));
  i.totalAmount = read::d(read::at(row, "totalAmount"));
  i.matchDifference = read::dn(read::at(row, "matchDifference"));
  i.matchNote = read::sn(read::at(row, "matchNote"));
  i.paidAt = read::t(read::at(row, "paidAt"));
  i.paymentRef = read::sn(read::at(row, "paymentRef"));
  i.paymentMethod = read::sn(read::at(row, "paymentMethod"));
  return i;
}

std::vector<SupplierInvoice> SupplierInvoice::parseList(const fw::Json& body) {
  std::vector<SupplierInvoice> list;
  for (const fw::Json& row : rowsOf(body, "invoices")) list.push_back(fromJson(row));
  return list;
}

SupplierInvoice SupplierInvoice::parseOne(const fw::Json& body) {
  const fw::Json outer = read::map(body);
  const fw::Json& inner = read::at(outer, "invoice");
  if (inner.is_object() && !inner.empty()) return fromJson(inner);
  return fromJson(outer);
}

bool OrderDraftLine::isValid() const {
  if (quantityUnreadable || priceUnreadable) return false;
  return !fw::trimmedText(description).empty() && quantity > 0 && !fw::trimmedText(unit).empty() && unitPrice >= 0;
}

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
  line.requestLineId = read::sn(read::at(json, "requestLineId"));
  line.itemType = read::sOr(read::at(json, "itemType"), line.itemType);
  line.stockItemId = read::sn(read::at(json, "stockItemId"));
  line.plantMaterialId = read::sn(read::at(json, "plantMaterialId"));
  line.description = read::s(read::at(json, "description"));
  line.quantity = read::d(read::at(json, "quantity"));
  line.unit = read::sOr(read::at(json, "unit"), line.unit);
  line.unitPrice = read::d(read::at(json, "unitPrice"));
  return line;
}

OrderCreateFields OrderCreateFields::fromBody(const fw::Json& body) {
  OrderCreateFields fields;
  fields.supplierId = read::sn(read::at(body, "supplierId"));
  fields.expectedAt = read::t(read::at(body, "expectedAt"));
  fields.notes = read::s(read::at(body, "notes"));
  const fw::Json& lines = read::at(body, "lines");
  if (lines.is_array())
    for (const fw::Json& line : lines)
      if (line.is_object()) fields.lines.push_back(OrderDraftLine::fromJson(line));
  return fields;
}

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
  if (!lines.empty()) {
    fw::Json list = fw::Json::array();
    for (const OrderDraftLine& line : lines) list.push_back(line.toJson());
    body["lines"] = std::move(list);
  }
  return body;
}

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
    for (const QuoteLine& line : lines)
      list.push_back(fw::Json{{"requestLineId", line.requestLineId}, {"unitPrice", line.unitPrice}});
    body["lines"] = std::move(list);
  }
  return body;
}

}  // namespace app::office
