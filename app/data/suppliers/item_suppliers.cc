/*
 * Reads who sells a stock item and what they offer for it, and works out price figures from those
 * offers. Two answers share the same offer rows: the view of one item computes its summary from
 * them, while the page of offers takes the summary that came with it. An offer without a price
 * remains in the lists and counts but takes no part in the price figures. The helpers at the end
 * work on offers already parsed and leave their input unchanged.
 */
#include "data/suppliers/item_suppliers.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include "base/time/json_instant.h"

namespace app::suppliers {

namespace {

// Shared by both parsers, so an offer is read alike in either answer. A body that is not an object
// is treated as an empty one.
std::vector<CrossOffer> offersOf(const fw::Json& body) {
  std::vector<CrossOffer> list;
  for (const fw::Json& row : fw::json::replyObjects(fw::json::objectOrEmpty(body), {"offers"}))
    list.push_back(CrossOffer::fromJson(row));
  return list;
}

}  // namespace

ItemSupplier ItemSupplier::fromJson(const fw::Json& row) {
  ItemSupplier s;
  s.supplierId = fw::json::text(row, "supplierId");
  s.name = fw::json::text(row, "name");
  s.code = fw::json::optionalTrimmedText(row, "code");
  s.rating = fw::json::optionalFiniteReal(row, "rating");
  s.leadTimeDays = fw::json::optionalTruncatedInteger(row, "leadTimeDays");
  s.phone = fw::json::optionalTrimmedText(row, "phone");
  // Only a JSON true counts; a missing value, the number 1 or the text "true" all give false.
  s.isPreferred = fw::json::memberOrNull(row, "isPreferred") == fw::Json(true);
  s.lastQuotedPrice = fw::json::optionalFiniteReal(row, "lastQuotedPrice");
  s.lowestPrice = fw::json::optionalFiniteReal(row, "lowestPrice");
  s.averagePrice = fw::json::optionalFiniteReal(row, "averagePrice");
  s.lastPaidPrice = fw::json::optionalFiniteReal(row, "lastPaidPrice");
  s.purchaseCount = fw::json::optionalTruncatedInteger(row, "purchaseCount").value_or(0);
  return s;
}

CrossOffer CrossOffer::fromJson(const fw::Json& row) {
  CrossOffer o;
  o.quoteId = fw::json::text(row, "quoteId");
  o.supplierId = fw::json::text(row, "supplierId");
  o.supplierName = fw::json::text(row, "supplierName");
  o.unit = fw::json::optionalTrimmedText(row, "unit");
  o.quantity = fw::json::optionalFiniteReal(row, "quantity").value_or(0);
  // Stays empty rather than falling back to 0 like the quantity, since a zero would become the
  // lowest price in summaryOf and bestPriceOf.
  o.unitPrice = fw::json::optionalFiniteReal(row, "unitPrice");
  o.validUntil = localInstant(row, "validUntil");
  o.status = fw::json::optionalNonEmptyText(row, "status").value_or("RECEIVED");
  return o;
}

CrossOfferSummary CrossOfferSummary::fromJson(const fw::Json& value) {
  CrossOfferSummary s;
  s.lowest = fw::json::optionalFiniteReal(value, "lowest");
  s.highest = fw::json::optionalFiniteReal(value, "highest");
  s.average = fw::json::optionalFiniteReal(value, "average");
  s.spread = fw::json::optionalFiniteReal(value, "spread");
  s.offerCount = fw::json::optionalTruncatedInteger(value, "offerCount").value_or(0);
  s.supplierCount = fw::json::optionalTruncatedInteger(value, "supplierCount").value_or(0);
  const fw::Json& best = fw::json::memberOrNull(value, "best");
  // The best offer may come as an object holding the quote id or as the id alone; both forms end
  // up as the same field.
  s.bestQuoteId =
      best.is_object() ? fw::json::optionalTrimmedText(best, "quoteId") : fw::json::optionalTrimmedTextOf(&best);
  return s;
}

// One pass over the offers, in their order. Prices 12, none, 10 and 10 from suppliers A, A, B and
// C give lowest 10, highest 12, average 32 / 3 (about 10.67) and spread 2. The best quote is B's,
// the offer count 4 and the supplier count 3.
CrossOfferSummary ItemSuppliers::summaryOf(const std::vector<CrossOffer>& offers) {
  CrossOfferSummary summary;
  if (offers.empty()) return summary;
  double sum = 0;
  int priced = 0;
  std::set<std::string> suppliers;
  for (const CrossOffer& offer : offers) {
    // Done before unpriced offers are skipped, so a supplier whose offers have no price is still
    // counted.
    suppliers.insert(offer.supplierId);
    if (!offer.unitPrice) continue;
    const double price = *offer.unitPrice;
    if (!summary.lowest || price < *summary.lowest) {
      summary.lowest = price;
      summary.bestQuoteId = offer.quoteId;  // a tie keeps the earlier offer
    }
    if (!summary.highest || price > *summary.highest) summary.highest = price;
    sum += price;
    ++priced;
  }
  // With no priced offer there is nothing to divide by, and lowest and highest are empty and must
  // not be dereferenced; the price figures then stay empty while the counts are still set.
  if (priced > 0) {
    summary.average = sum / priced;
    summary.spread = *summary.highest - *summary.lowest;
  }
  summary.offerCount = static_cast<std::int64_t>(offers.size());
  summary.supplierCount = static_cast<std::int64_t>(suppliers.size());
  return summary;
}

ItemSuppliers ItemSuppliers::parse(const fw::Json& body) {
  ItemSuppliers item;
  for (const fw::Json& row : fw::json::replyObjects(fw::json::objectOrEmpty(body), {"suppliers"}))
    item.suppliers.push_back(ItemSupplier::fromJson(row));
  item.offers = offersOf(body);
  item.summary = summaryOf(item.offers);
  return item;
}

CrossOffersPage CrossOffersPage::parse(const fw::Json& body) {
  CrossOffersPage page;
  page.offers = offersOf(body);
  // Taken as sent, so its figures need not match what summaryOf would give for the offers on this
  // page.
  page.summary = CrossOfferSummary::fromJson(fw::json::objectOrEmpty(body, "summary"));
  return page;
}

std::size_t CrossOfferQuery::hash() const {
  const std::hash<std::string> text;
  // Only what equality compares, so that equal queries hash alike.
  return text(stockItemId);
}

fw::QueryParameters CrossOfferQuery::toQuery() const {
  fw::QueryParameters query;
  if (!stockItemId.empty()) query.emplace_back("stockItemId", stockItemId);
  if (std::string text = fw::trimmedText(itemQuery); !text.empty()) query.emplace_back("itemQuery", std::move(text));
  // False is expressed by leaving the parameter out, not by sending "0".
  if (validOnly) query.emplace_back("validOnly", "1");
  query.emplace_back("limit", std::to_string(limit));
  return query;
}

// Prices in the given offers come before the supplier's stored figures even when those are lower:
// offers at 9 and 7 with a lowestPrice of 5 give 7. A price of 0 counts as a price, because only
// an empty optional is passed over.
std::optional<double> bestPriceOf(const ItemSupplier& supplier, const std::vector<CrossOffer>& offers) {
  std::optional<double> best;
  for (const CrossOffer& offer : offers)
    if (offer.supplierId == supplier.supplierId && offer.unitPrice && (!best || *offer.unitPrice < *best))
      best = offer.unitPrice;
  if (best) return best;
  if (supplier.lowestPrice) return supplier.lowestPrice;
  return supplier.lastQuotedPrice;
}

// Judged by status alone; validUntil plays no part. An offer that came without a status was given
// "RECEIVED" when parsed, so it is kept too.
std::vector<CrossOffer> openOffers(const std::vector<CrossOffer>& offers) {
  std::vector<CrossOffer> open;
  for (const CrossOffer& offer : offers)
    if (offer.status == "RECEIVED") open.push_back(offer);
  return open;
}

}  // namespace app::suppliers
