#pragma once

#include <glibmm/date.h>

#include <optional>
#include <string>
#include <vector>

#include <http/url_encoding.h>

#include "data/suppliers/supplier_360.h"
#include "json/json.h"

// What the supplier's full view works out before it shows anything: figures as written,
// the history rows and totals of a day window, the export's name and query, and the
// bodies of its two dialogs.
namespace app::suppliers {

// A fraction as a whole percentage, halves away from zero: 0.866 -> "87%"; "—" for none.
std::string ratePercent(const std::optional<double>& fraction);

// The day "YYYY-MM-DD".
std::string isoDay(const Glib::Date& day);

// The local midnight that starts the day.
Glib::DateTime dayStart(const Glib::Date& day);

struct HistoryView {
  std::vector<SupplierLedgerRow> rows;
  HistoryTotals totals;
};

// Without a bound, the whole history and the server's totals; with one, the rows the
// window keeps and their totals (with a spend only when the server's totals have one).
HistoryView historyView(const Supplier360& view, const std::optional<Glib::Date>& from,
                        const std::optional<Glib::Date>& to);

// "suppliers-history-<id>.csv", every character of the id other than a letter, a digit,
// ".", "_" or "-" written as "_", so that the name stays one file of the exports folder.
std::string historyExportFileName(const std::string& supplierId);

// "from" and "to" as days when set, then "format" "csv".
fw::QueryParameters historyExportQuery(const std::optional<Glib::Date>& from, const std::optional<Glib::Date>& to);

// The catalogue dialog's choice: a stock item picked from the store, or the typed text.
struct CatalogDraft {
  std::optional<std::string> pickedStockItemId;
  std::string searchText;
  std::string supplierSku;
  bool preferred = false;

  // A picked item or some typed text.
  bool canSave() const;
  // "stockItemId" (else "externalItemName": the trimmed text), "supplierSku" when not
  // blank, "isPreferredSupplier" always.
  fw::Json body() const;
};

// Whether an offer can be logged: a line with an item text, a quantity above 0 and a
// price that reads (0 included).
bool canSaveOffer(const std::vector<OfferDraftLine>& lines);

// The body of the offer dialog: the lines with content and the other fields.
fw::Json offerDialogBody(const std::vector<OfferDraftLine>& lines, const std::string& notes,
                         const std::string& paymentTerms, const std::string& reference,
                         const std::optional<Glib::Date>& validUntil);

}  // namespace app::suppliers
