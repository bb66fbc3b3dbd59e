#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/suppliers/directory_records.h"
#include "data/suppliers/supplier_standing.h"
#include "json/json.h"

// What the office knows about one supplier: its catalogue, offers, purchase history,
// statistics and evaluations; the rules on the history and the body of a logged offer.
namespace app::suppliers {

struct SupplierCatalogItem {
  std::string id;
  std::string stockItemId;
  std::string itemName;
  std::optional<std::string> sku;
  std::optional<std::string> externalItemName;
  std::optional<std::string> supplierSku;
  std::optional<std::string> unitOfMeasure;
  bool isPreferredSupplier = false;
  std::optional<double> lastQuotedPrice;
  std::optional<double> lastPurchasedPrice;
  std::optional<Glib::DateTime> lastPurchasedAt;
  std::optional<double> minimumOrderQty;

  static SupplierCatalogItem fromJson(const fw::Json& row);
};

struct OfferLine {
  std::string id;
  std::string itemName;
  std::optional<std::string> description;
  double quantity = 0;
  std::optional<std::string> unit;
  std::optional<double> unitPrice;
  std::optional<std::int64_t> leadTimeDays;

  static OfferLine fromJson(const fw::Json& row);
};

struct SupplierOffer {
  std::string id;
  std::string quoteNumber;
  std::optional<std::string> reference;
  std::optional<Glib::DateTime> offeredAt;
  std::optional<Glib::DateTime> validUntil;
  std::string status = "RECEIVED";  // also for an empty text
  bool isValid = false;
  bool expired = false;
  std::optional<double> totalAmount;
  std::vector<OfferLine> lines;

  static SupplierOffer fromJson(const fw::Json& row);
};

// One line of the purchase history.
struct SupplierLedgerRow {
  std::optional<Glib::DateTime> date;
  std::optional<std::string> orderNumber;
  std::optional<std::string> receiptNumber;
  std::string itemName;
  std::optional<std::string> sku;
  double quantity = 0;
  std::optional<double> unitPrice;
  std::optional<double> totalAmount;
  std::optional<double> priceVariance;
  std::optional<std::string> invoiceStatus;
  std::optional<std::string> invoiceNumber;

  static SupplierLedgerRow fromJson(const fw::Json& row);
};

struct HistoryTotals {
  std::int64_t rows = 0;
  double quantity = 0;
  std::optional<double> spend;
  std::int64_t items = 0;

  static HistoryTotals fromJson(const fw::Json& value);
};

struct Supplier360 {
  DirectorySupplier supplier;
  std::vector<SupplierCatalogItem> catalog;
  std::vector<SupplierOffer> offers;
  std::vector<SupplierLedgerRow> history;
  HistoryTotals historyTotals;
  SupplierStats stats;
  std::vector<SupplierEvaluation> evaluations;

  static Supplier360 parse(const fw::Json& body);
};

// The totals of history rows: their number, the sum of their quantities, the sum of the
// amounts of those that have one (none without any, and always none unless `withSpend`),
// and the distinct items, a row's item being its sku, else its name.
HistoryTotals ledgerTotals(const std::vector<SupplierLedgerRow>& rows, bool withSpend);

// The rows dated within the local days from `from` to `to` (either open), in order; a
// row without a date is in every window. The window runs to local midnight after the `to`
// day, so the last fraction of its last second is inside it.
std::vector<SupplierLedgerRow> ledgerInWindow(const std::vector<SupplierLedgerRow>& rows,
                                              const std::optional<Glib::DateTime>& from,
                                              const std::optional<Glib::DateTime>& to);

// A line of the offer dialog, as typed.
struct OfferDraftLine {
  std::string itemText;
  std::string description;
  std::string quantityText;
  std::string unit;
  std::string unitPriceText;
  std::string leadTimeText;
  std::string notes;

  // The text read as a decimal, "," as ".": none when it does not read.
  std::optional<double> quantity() const;
  std::optional<double> unitPrice() const;
  std::optional<std::int64_t> leadTimeDays() const;
  bool hasContent() const;
  // externalItemName, description, quantity (1 when it does not read), unit, unitPrice,
  // leadTimeDays, notes; each but the quantity only when it says something.
  fw::Json toJson() const;
};

// The body of a logged offer: "lines", then "validUntil" as YYYY-MM-DD when set, then
// "reference", "paymentTerms" and "notes" when not blank.
fw::Json buildOfferLogPayload(const std::vector<OfferDraftLine>& lines, const std::string& notes,
                              const std::string& paymentTerms, const std::string& reference,
                              const std::optional<Glib::DateTime>& validUntil);

}  // namespace app::suppliers
