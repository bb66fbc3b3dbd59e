#pragma once

#include <glibmm/datetime.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <http/url_encoding.h>

#include "json/json.h"

// Who sells one stock item, and the priced offers for it across suppliers.
namespace app::suppliers {

struct ItemSupplier {
  std::string supplierId;
  std::string name;
  std::optional<std::string> code;
  std::optional<double> rating;
  std::optional<std::int64_t> leadTimeDays;
  std::optional<std::string> phone;
  bool isPreferred = false;
  std::optional<double> lastQuotedPrice;
  std::optional<double> lowestPrice;
  std::optional<double> averagePrice;
  std::optional<double> lastPaidPrice;
  std::int64_t purchaseCount = 0;

  static ItemSupplier fromJson(const fw::Json& row);
};

// One priced offer line for a stock item.
struct CrossOffer {
  std::string quoteId;
  std::string supplierId;
  std::string supplierName;
  std::optional<std::string> unit;
  double quantity = 0;
  std::optional<double> unitPrice;
  std::optional<Glib::DateTime> validUntil;
  std::string status = "RECEIVED";  // also for an empty text

  static CrossOffer fromJson(const fw::Json& row);
};

struct CrossOfferSummary {
  std::optional<double> lowest;
  std::optional<double> highest;
  std::optional<double> average;
  std::optional<double> spread;
  std::int64_t offerCount = 0;
  std::int64_t supplierCount = 0;
  std::optional<std::string> bestQuoteId;

  // "best"."quoteId" when "best" is an object, else "best" itself.
  static CrossOfferSummary fromJson(const fw::Json& value);
};

struct ItemSuppliers {
  std::vector<ItemSupplier> suppliers;
  std::vector<CrossOffer> offers;
  // Worked out here from `offers`; a "summary" of the answer is not read.
  CrossOfferSummary summary;

  static ItemSuppliers parse(const fw::Json& body);
  // The prices of the priced offers: lowest, highest, average and spread; the first offer
  // at the lowest price as the best; every offer counted, and its distinct suppliers.
  static CrossOfferSummary summaryOf(const std::vector<CrossOffer>& offers);
};

// A supplier's best known price: the lowest price among its offers in `offers` (any
// status), else its lowest price, else its last quoted price; none without any.
std::optional<double> bestPriceOf(const ItemSupplier& supplier, const std::vector<CrossOffer>& offers);

// The offers still open: those whose status is exactly "RECEIVED", in order.
std::vector<CrossOffer> openOffers(const std::vector<CrossOffer>& offers);

struct CrossOffersPage {
  std::vector<CrossOffer> offers;
  CrossOfferSummary summary;

  static CrossOffersPage parse(const fw::Json& body);
};

// The request for the offers on one stock item. Equal whatever the page size.
struct CrossOfferQuery {
  std::string stockItemId;
  std::string itemQuery;
  bool validOnly = true;
  int limit = 50;

  // The other filters are the same in every query this application makes: two queries for
  // one stock item share one load.
  bool operator==(const CrossOfferQuery& other) const { return stockItemId == other.stockItemId; }
  std::size_t hash() const;
  // stockItemId, itemQuery, validOnly ("1") when they say something, limit always.
  fw::QueryParameters toQuery() const;
};

}  // namespace app::suppliers

template <>
struct std::hash<app::suppliers::CrossOfferQuery> {
  std::size_t operator()(const app::suppliers::CrossOfferQuery& query) const { return query.hash(); }
};
