#include "data/suppliers/supplier_360.h"

#include <text/trimmed_text.h>
#include <text/typed_decimal.h>

#include <nlohmann/json.hpp>

#include <set>

#include "data/dispatch/plan_rules.h"
#include "data/supply/supply_coercers.h"

namespace app::suppliers {

namespace read = app::supply::read;
using app::supply::rowsOf;

namespace {

std::int64_t count(const fw::Json& value) { return read::in(value).value_or(0); }

template <class T>
std::vector<T> rowsAs(const fw::Json& body, std::string_view key) {
  std::vector<T> list;
  for (const fw::Json& row : rowsOf(read::map(body), key)) list.push_back(T::fromJson(row));
  return list;
}

Glib::DateTime localMidnightOf(const Glib::DateTime& day) {
  return Glib::DateTime::create_local(day.get_year(), day.get_month(), day.get_day_of_month(), 0, 0, 0);
}

}  // namespace

SupplierCatalogItem SupplierCatalogItem::fromJson(const fw::Json& row) {
  SupplierCatalogItem c;
  c.id = read::s(read::at(row, "id"));
  c.stockItemId = read::s(read::at(row, "stockItemId"));
  c.itemName = read::s(read::at(row, "itemName"));
  c.sku = read::sn(read::at(row, "sku"));
  c.externalItemName = read::sn(read::at(row, "externalItemName"));
  c.supplierSku = read::sn(read::at(row, "supplierSku"));
  c.unitOfMeasure = read::sn(read::at(row, "unitOfMeasure"));
  c.isPreferredSupplier = read::at(row, "isPreferredSupplier") == fw::Json(true);
  c.lastQuotedPrice = read::dn(read::at(row, "lastQuotedPrice"));
  c.lastPurchasedPrice = read::dn(read::at(row, "lastPurchasedPrice"));
  c.lastPurchasedAt = read::t(read::at(row, "lastPurchasedAt"));
  c.minimumOrderQty = read::dn(read::at(row, "minimumOrderQty"));
  return c;
}

OfferLine OfferLine::fromJson(const fw::Json& row) {
  OfferLine l;
  l.id = read::s(read::at(row, "id"));
  l.itemName = read::s(read::at(row, "itemName"));
  l.description = read::sn(read::at(row, "description"));
  l.quantity = read::dn(read::at(row, "quantity")).value_or(0);
  l.unit = read::sn(read::at(row, "unit"));
  l.unitPrice = read::dn(read::at(row, "unitPrice"));
  l.leadTimeDays = read::in(read::at(row, "leadTimeDays"));
  return l;
}

SupplierOffer SupplierOffer::fromJson(const fw::Json& row) {
  SupplierOffer o;
  o.id = read::s(read::at(row, "id"));
  o.quoteNumber = read::s(read::at(row, "quoteNumber"));
  o.reference = read::sn(read::at(row, "reference"));
  o.offeredAt = read::t(read::at(row, "offeredAt"));
  o.validUntil = read::t(read::at(row, "validUntil"));
  o.status = read::sOr(read::at(row, "status"), "RECEIVED");
  o.isValid = read::at(row, "isValid") == fw::Json(true);
  o.expired = read::at(row, "expired") == fw::Json(true);
  o.totalAmount = read::dn(read::at(row, "totalAmount"));
  o.lines = rowsAs<OfferLine>(row, "lines");
  return o;
}

SupplierLedgerRow SupplierLedgerRow::fromJson(const fw::Json& row) {
  SupplierLedgerRow r;
  r.date = read::t(read::at(row, "date"));
  r.orderNumber = read::sn(read::at(row, "orderNumber"));
  r.receiptNumber = read::sn(read::at(row, "receiptNumber"));
  r.itemName = read::s(read::at(row, "itemName"));
  r.sku = read::sn(read::at(row, "sku"));
  r.quantity = read::dn(read::at(row, "quantity")).value_or(0);
  r.unitPrice = read::dn(read::at(row, "unitPrice"));
  r.totalAmount = read::dn(read::at(row, "totalAmount"));
  r.priceVariance = read::dn(read::at(row, "priceVariance"));
  r.invoiceStatus = read::sn(read::at(row, "invoiceStatus"));
  r.invoiceNumber = read::sn(read::at(row, "invoiceNumber"));
  return r;
}

HistoryTotals HistoryTotals::fromJson(const fw::Json& value) {
  HistoryTotals t;
  t.rows = count(read::at(value, "rows"));
  t.quantity = read::dn(read::at(value, "quantity")).value_or(0);
  t.spend = read::dn(read::at(value, "spend"));
  t.items = count(read::at(value, "items"));
  return t;
}

SupplierStats SupplierStats::fromJson(const fw::Json& value) {
  SupplierStats s;
  s.orders = count(read::at(value, "orders"));
  s.openOrders = count(read::at(value, "openOrders"));
  s.onTimeRate = read::dn(read::at(value, "onTimeRate"));
  s.acceptedRate = read::dn(read::at(value, "acceptedRate"));
  s.totalOrdered = read::dn(read::at(value, "totalOrdered"));
  return s;
}

SupplierEvaluation SupplierEvaluation::fromJson(const fw::Json& row) {
  SupplierEvaluation e;
  e.id = read::s(read::at(row, "id"));
  e.score = read::d(read::at(row, "score"));
  e.delivery = count(read::at(row, "delivery"));
  e.quality = count(read::at(row, "quality"));
  e.price = count(read::at(row, "price"));
  e.service = count(read::at(row, "service"));
  e.comment = read::sn(read::at(row, "comment"));
  e.createdAt = read::t(read::at(row, "createdAt"));
  return e;
}

Supplier360 Supplier360::parse(const fw::Json& body) {
  Supplier360 s;
  s.supplier = DirectorySupplier::parseOne(body);
  s.catalog = rowsAs<SupplierCatalogItem>(body, "catalog");
  s.offers = rowsAs<SupplierOffer>(body, "offers");
  s.history = rowsAs<SupplierLedgerRow>(body, "history");
  s.historyTotals = HistoryTotals::fromJson(read::map(read::at(body, "historyTotals")));
  s.stats = SupplierStats::fromJson(read::map(read::at(body, "stats")));
  s.evaluations = rowsAs<SupplierEvaluation>(body, "evaluations");
  return s;
}

HistoryTotals ledgerTotals(const std::vector<SupplierLedgerRow>& rows, bool withSpend) {
  HistoryTotals totals;
  totals.rows = static_cast<std::int64_t>(rows.size());
  std::set<std::string> items;
  for (const SupplierLedgerRow& row : rows) {
    totals.quantity += row.quantity;
    if (withSpend && row.totalAmount) totals.spend = totals.spend.value_or(0) + *row.totalAmount;
    items.insert(row.sku ? *row.sku : row.itemName);
  }
  totals.items = static_cast<std::int64_t>(items.size());
  return totals;
}

std::vector<SupplierLedgerRow> ledgerInWindow(const std::vector<SupplierLedgerRow>& rows,
                                              const std::optional<Glib::DateTime>& from,
                                              const std::optional<Glib::DateTime>& to) {
  if (!from && !to) return rows;
  std::optional<Glib::DateTime> start;
  std::optional<Glib::DateTime> end;  // the first moment after the window
  if (from) start = localMidnightOf(*from);
  if (to) end = localMidnightOf(*to).add_days(1);
  std::vector<SupplierLedgerRow> kept;
  for (const SupplierLedgerRow& row : rows) {
    if (row.date) {
      if (start && row.date->compare(*start) < 0) continue;
      if (end && row.date->compare(*end) >= 0) continue;
    }
    kept.push_back(row);
  }
  return kept;
}

std::optional<double> OfferDraftLine::quantity() const { return fw::typedDecimal(quantityText); }

std::optional<double> OfferDraftLine::unitPrice() const { return fw::typedDecimal(unitPriceText); }

std::optional<std::int64_t> OfferDraftLine::leadTimeDays() const {
  return read::in(fw::Json(fw::trimmedText(leadTimeText)));
}

bool OfferDraftLine::hasContent() const {
  return !fw::trimmedText(itemText).empty() || !fw::trimmedText(description).empty();
}

fw::Json OfferDraftLine::toJson() const {
  fw::Json json = fw::Json::object();
  if (std::string t = fw::trimmedText(itemText); !t.empty()) json["externalItemName"] = t;
  if (std::string t = fw::trimmedText(description); !t.empty()) json["description"] = t;
  json["quantity"] = quantity().value_or(1.0);
  if (std::string t = fw::trimmedText(unit); !t.empty()) json["unit"] = t;
  if (std::optional<double> price = unitPrice()) json["unitPrice"] = *price;
  if (std::optional<std::int64_t> days = leadTimeDays()) json["leadTimeDays"] = *days;
  if (std::string t = fw::trimmedText(notes); !t.empty()) json["notes"] = t;
  return json;
}

fw::Json buildOfferLogPayload(const std::vector<OfferDraftLine>& lines, const std::string& notes,
                              const std::string& paymentTerms, const std::string& reference,
                              const std::optional<Glib::DateTime>& validUntil) {
  fw::Json body = fw::Json::object();
  fw::Json list = fw::Json::array();
  for (const OfferDraftLine& line : lines) list.push_back(line.toJson());
  body["lines"] = std::move(list);
  if (validUntil) body["validUntil"] = planDayKey(*validUntil);
  if (std::string t = fw::trimmedText(reference); !t.empty()) body["reference"] = t;
  if (std::string t = fw::trimmedText(paymentTerms); !t.empty()) body["paymentTerms"] = t;
  if (std::string t = fw::trimmedText(notes); !t.empty()) body["notes"] = t;
  return body;
}

}  // namespace app::suppliers
