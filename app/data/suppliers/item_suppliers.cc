#include "data/suppliers/item_suppliers.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>

#include "data/supply/supply_coercers.h"

namespace app::suppliers {

namespace read = app::supply::read;
using app::supply::rowsOf;

namespace {

std::int64_t count(const fw::Json& value) { return read::in(value).value_or(0); }

std::vector<CrossOffer> offersOf(const fw::Json& body) {
  std::vector<CrossOffer> list;
  for (const fw::Json& row : rowsOf(read::map(body), "offers")) list.push_back(CrossOffer::fromJson(row));
  return list;
}

}  // namespace

ItemSupplier ItemSupplier::fromJson(const fw::Json& row) {
  ItemSupplier s;
  s.supplierId = read::s(read::at(row, "supplierId"));
  s.name = read::s(read::at(row, "name"));
  s.code = read::sn(read::at(row, "code"));
  s.rating = read::dn(read::at(row, "rating"));
  s.leadTimeDays = read::in(read::at(row, "leadTimeDays"));
  s.phone = read::sn(read::at(row, "phone"));
  s.isPreferred = read::at(row, "isPreferred") == fw::Json(true);
  s.lastQuotedPrice = read::dn(read::at(row, "lastQuotedPrice"));
  s.lowestPrice = read::dn(read::at(row, "lowestPrice"));
  s.averagePrice = read::dn(read::at(row, "averagePrice"));
  s.lastPaidPrice = read::dn(read::at(row, "lastPaidPrice"));
  s.purchaseCount = count(read::at(row, "purchaseCount"));
  return s;
}

CrossOffer CrossOffer::fromJson(const fw::Json& row) {
  CrossOffer o;
  o.quoteId = read::s(read::at(row, "quoteId"));
  o.supplierId = read::s(read::at(row, "supplierId"));
  o.supplierName = read::s(read::at(row, "supplierName"));
  o.unit = read::sn(read::at(row, "unit"));
  o.quantity = read::dn(read::at(row, "quantity")).value_or(0);
  o.unitPrice = read::dn(read::at(row, "unitPrice"));
  o.validUntil = read::t(read::at(row, "validUntil"));
  o.status = read::sOr(read::at(row, "status"), "RECEIVED");
  return o;
}

CrossOfferSummary CrossOfferSummary::fromJson(const fw::Json& value) {
  CrossOfferSummary s;
  s.lowest = read::dn(read::at(value, "lowest"));
  s.highest = read::dn(read::at(value, "highest"));
  s.average = read::dn(read::at(value, "average"));
  s.spread = read::dn(read::at(value, "spread"));
  s.offerCount = count(read::at(value, "offerCount"));
  s.supplierCount = count(read::at(value, "supplierCount"));
  const fw::Json& best = read::at(value, "best");
  s.bestQuoteId = best.is_object() ? read::sn(read::at(best, "quoteId")) : read::sn(best);
  return s;
}

CrossOfferSummary ItemSuppliers::summaryOf(const std::vector<CrossOffer>& offers) {
  CrossOfferSummary summary;
  if (offers.empty()) return summary;
  double sum = 0;
  int priced = 0;
  std::set<std::string> suppliers;
  for (const CrossOffer& offer : offers) {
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
  for (const fw::Json& row : rowsOf(read::map(body), "suppliers"))
    item.suppliers.push_back(ItemSupplier::fromJson(row));
  item.offers = offersOf(body);
  item.summary = summaryOf(item.offers);
  return item;
}

CrossOffersPage CrossOffersPage::parse(const fw::Json& body) {
  CrossOffersPage page;
  page.offers = offersOf(body);
  page.summary = CrossOfferSummary::fromJson(read::map(read::at(body, "summary")));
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
  if (validOnly) query.emplace_back("validOnly", "1");
  query.emplace_back("limit", std::to_string(limit));
  return query;
}

std::optional<double> bestPriceOf(const ItemSupplier& supplier, const std::vector<CrossOffer>& offers) {
  std::optional<double> best;
  for (const CrossOffer& offer : offers)
    if (offer.supplierId == supplier.supplierId && offer.unitPrice && (!best || *offer.unitPrice < *best))
      best = offer.unitPrice;
  if (best) return best;
  if (supplier.lowestPrice) return supplier.lowestPrice;
  return supplier.lastQuotedPrice;
}

std::vector<CrossOffer> openOffers(const std::vector<CrossOffer>& offers) {
  std::vector<CrossOffer> open;
  for (const CrossOffer& offer : offers)
    if (offer.status == "RECEIVED") open.push_back(offer);
  return open;
}

}  // namespace app::suppliers
