/*
 * Turns the server's answer about one supplier into records, and the typed lines of an offer back
 * into JSON. Supplier360::parse starts the reading: lists go through rowsAs, which calls the
 * record's own fromJson for each row, and single objects go straight to their parser. The parsed
 * history can then be narrowed by ledgerInWindow and summed by ledgerTotals, in that order when
 * the totals are to match the window. The other way, buildOfferLogPayload collects what
 * OfferDraftLine::toJson makes of each line. Nothing is shared between calls.
 */
#include "data/suppliers/supplier_360.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>
#include <text/typed_decimal.h>

#include <nlohmann/json.hpp>

#include <set>

#include "base/time/json_instant.h"
#include "data/dispatch/plan_rules.h"

namespace app::suppliers {

namespace {

// T must have a static fromJson that takes one row. The list keeps the order in which replyObjects
// gives the rows, and an offer uses this again for its own nested lines.
template <class T>
std::vector<T> rowsAs(const fw::Json& body, std::string_view key) {
  std::vector<T> list;
  for (const fw::Json& row : fw::json::replyObjects(fw::json::objectOrEmpty(body), {key}))
    list.push_back(T::fromJson(row));
  return list;
}

// Keeps the calendar date as the value itself shows it and drops the time: 5 March 17:40 becomes 5
// March 00:00 in the local zone.
Glib::DateTime localMidnightOf(const Glib::DateTime& day) {
  return Glib::DateTime::create_local(day.get_year(), day.get_month(), day.get_day_of_month(), 0, 0, 0);
}

}  // namespace

SupplierCatalogItem SupplierCatalogItem::fromJson(const fw::Json& row) {
  SupplierCatalogItem c;
  c.id = fw::json::text(row, "id");
  c.stockItemId = fw::json::text(row, "stockItemId");
  c.itemName = fw::json::text(row, "itemName");
  c.sku = fw::json::optionalTrimmedText(row, "sku");
  c.externalItemName = fw::json::optionalTrimmedText(row, "externalItemName");
  c.supplierSku = fw::json::optionalTrimmedText(row, "supplierSku");
  c.unitOfMeasure = fw::json::optionalTrimmedText(row, "unitOfMeasure");
  // Only the JSON boolean true counts. A null, the number 1 or the text "true" compares unequal
  // and gives false.
  c.isPreferredSupplier = fw::json::memberOrNull(row, "isPreferredSupplier") == fw::Json(true);
  c.lastQuotedPrice = fw::json::optionalFiniteReal(row, "lastQuotedPrice");
  c.lastPurchasedPrice = fw::json::optionalFiniteReal(row, "lastPurchasedPrice");
  c.lastPurchasedAt = localInstant(row, "lastPurchasedAt");
  c.minimumOrderQty = fw::json::optionalFiniteReal(row, "minimumOrderQty");
  return c;
}

OfferLine OfferLine::fromJson(const fw::Json& row) {
  OfferLine l;
  l.id = fw::json::text(row, "id");
  l.itemName = fw::json::text(row, "itemName");
  l.description = fw::json::optionalTrimmedText(row, "description");
  // A quantity that does not read becomes 0, but a price that does not read stays absent, so "no
  // price" can be told from a price of 0.
  l.quantity = fw::json::optionalFiniteReal(row, "quantity").value_or(0);
  l.unit = fw::json::optionalTrimmedText(row, "unit");
  l.unitPrice = fw::json::optionalFiniteReal(row, "unitPrice");
  l.leadTimeDays = fw::json::optionalTruncatedInteger(row, "leadTimeDays");
  return l;
}

SupplierOffer SupplierOffer::fromJson(const fw::Json& row) {
  SupplierOffer o;
  o.id = fw::json::text(row, "id");
  o.quoteNumber = fw::json::text(row, "quoteNumber");
  o.reference = fw::json::optionalTrimmedText(row, "reference");
  o.offeredAt = localInstant(row, "offeredAt");
  o.validUntil = localInstant(row, "validUntil");
  // The fallback has to be given here too, because this assignment replaces the member's default.
  o.status = fw::json::optionalNonEmptyText(row, "status").value_or("RECEIVED");
  // Both flags are taken as sent. Neither is worked out from validUntil, and nothing here makes
  // them opposites, so both can be false.
  o.isValid = fw::json::memberOrNull(row, "isValid") == fw::Json(true);
  o.expired = fw::json::memberOrNull(row, "expired") == fw::Json(true);
  o.totalAmount = fw::json::optionalFiniteReal(row, "totalAmount");
  o.lines = rowsAs<OfferLine>(row, "lines");
  return o;
}

SupplierLedgerRow SupplierLedgerRow::fromJson(const fw::Json& row) {
  SupplierLedgerRow r;
  r.date = localInstant(row, "date");
  r.orderNumber = fw::json::optionalTrimmedText(row, "orderNumber");
  r.receiptNumber = fw::json::optionalTrimmedText(row, "receiptNumber");
  r.itemName = fw::json::text(row, "itemName");
  r.sku = fw::json::optionalTrimmedText(row, "sku");
  r.quantity = fw::json::optionalFiniteReal(row, "quantity").value_or(0);
  r.unitPrice = fw::json::optionalFiniteReal(row, "unitPrice");
  r.totalAmount = fw::json::optionalFiniteReal(row, "totalAmount");
  r.priceVariance = fw::json::optionalFiniteReal(row, "priceVariance");
  r.invoiceStatus = fw::json::optionalTrimmedText(row, "invoiceStatus");
  r.invoiceNumber = fw::json::optionalTrimmedText(row, "invoiceNumber");
  return r;
}

HistoryTotals HistoryTotals::fromJson(const fw::Json& value) {
  HistoryTotals t;
  t.rows = fw::json::optionalTruncatedInteger(value, "rows").value_or(0);
  t.quantity = fw::json::optionalFiniteReal(value, "quantity").value_or(0);
  // Stays absent instead of falling to 0: historyView looks at whether it is present to decide if
  // a day window's totals may have a spend.
  t.spend = fw::json::optionalFiniteReal(value, "spend");
  t.items = fw::json::optionalTruncatedInteger(value, "items").value_or(0);
  return t;
}

Supplier360 Supplier360::parse(const fw::Json& body) {
  Supplier360 s;
  // The supplier is read from the whole answer, whereas each part below is read from its own
  // member.
  s.supplier = DirectorySupplier::parseOne(body);
  s.catalog = rowsAs<SupplierCatalogItem>(body, "catalog");
  s.offers = rowsAs<SupplierOffer>(body, "offers");
  s.history = rowsAs<SupplierLedgerRow>(body, "history");
  s.historyTotals = HistoryTotals::fromJson(fw::json::objectOrEmpty(body, "historyTotals"));
  s.stats = SupplierStats::fromJson(fw::json::objectOrEmpty(body, "stats"));
  s.evaluations = rowsAs<SupplierEvaluation>(body, "evaluations");
  return s;
}

// Rows (sku "A", quantity 2, amount 10), (sku "A", quantity 3, no amount) and (no sku, name
// "Bolt", quantity 1, amount 5) give 3 rows, quantity 6, 2 items and, with `withSpend`, a spend of
// 15.
HistoryTotals ledgerTotals(const std::vector<SupplierLedgerRow>& rows, bool withSpend) {
  HistoryTotals totals;
  totals.rows = static_cast<std::int64_t>(rows.size());
  std::set<std::string> items;
  for (const SupplierLedgerRow& row : rows) {
    totals.quantity += row.quantity;
    // The spend turns from absent to a number at the first amount, so a single amount of 0 gives a
    // spend of 0, not none.
    if (withSpend && row.totalAmount) totals.spend = totals.spend.value_or(0) + *row.totalAmount;
    // Skus and names share one set, so equal texts count once whichever field they come from.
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
  // The end is exclusive. With `to` on 5 March it is 6 March 00:00: a row at 23:59:59.5 on the 5th
  // stays, one at exactly midnight goes. Stepping by a calendar day keeps the end at midnight when
  // the clocks change.
  if (to) end = localMidnightOf(*to).add_days(1);
  std::vector<SupplierLedgerRow> kept;
  for (const SupplierLedgerRow& row : rows) {
    if (row.date) {
      // The start is inclusive, and compare orders moments in time, so a date held in another zone
      // is still placed correctly.
      if (start && row.date->compare(*start) < 0) continue;
      if (end && row.date->compare(*end) >= 0) continue;
    }
    kept.push_back(row);
  }
  return kept;
}

std::optional<double> OfferDraftLine::quantity() const { return fw::typedDecimal(quantityText); }

std::optional<double> OfferDraftLine::unitPrice() const { return fw::typedDecimal(unitPriceText); }

// integerOf reads a JSON value through a pointer, so the trimmed text is first put in a local JSON
// string that lives until the call is done.
std::optional<std::int64_t> OfferDraftLine::leadTimeDays() const {
  const fw::Json typed(fw::trimmedText(leadTimeText));
  return fw::json::integerOf(&typed);
}

// Only the item and the description count. A line with just a quantity, a price or notes has no
// content, and offerDialogBody leaves it out.
bool OfferDraftLine::hasContent() const {
  return !fw::trimmedText(itemText).empty() || !fw::trimmedText(description).empty();
}

fw::Json OfferDraftLine::toJson() const {
  fw::Json json = fw::Json::object();
  if (std::string t = fw::trimmedText(itemText); !t.empty()) json["externalItemName"] = t;
  if (std::string t = fw::trimmedText(description); !t.empty()) json["description"] = t;
  // Only a quantity that does not read is replaced by 1; one that reads as 0 is sent as 0.
  json["quantity"] = quantity().value_or(1.0);
  if (std::string t = fw::trimmedText(unit); !t.empty()) json["unit"] = t;
  // Tests that a price is there, not its value, so a price of 0 is sent.
  if (std::optional<double> price = unitPrice()) json["unitPrice"] = *price;
  if (std::optional<std::int64_t> days = leadTimeDays()) json["leadTimeDays"] = *days;
  if (std::string t = fw::trimmedText(notes); !t.empty()) json["notes"] = t;
  return json;
}

// Writes every line it is given, blank ones too; dropping those is up to the caller, as
// offerDialogBody does. "lines" is present even when it is an empty array.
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
