/*
 * Computes what a supplier's full view shows and sends, each function working from its arguments
 * alone. Days picked as Glib::Date pass through dayStart, so the history window, the export query
 * and an offer's last valid day share one reading of a day. historyView filters and sums with the
 * functions of supplier_360, and offerDialogBody drops blank lines before building the payload
 * there. The save checks are separate: the functions that build bodies do not call them.
 */
#include "data/suppliers/supplier_360_view.h"

#include <text/trimmed_text.h>
#include <text/typed_decimal.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <locale>
#include <sstream>

#include "data/dispatch/plan_rules.h"

namespace app::suppliers {

std::string ratePercent(const std::optional<double>& fraction) {
  // NaN and infinity get the dash as well, since converting them to an integer is undefined. For a
  // finite value, 0.125 gives 12.5, which rounds to "13%".
  if (!fraction || !std::isfinite(*fraction)) return "\u2014";
  return std::to_string(static_cast<long long>(std::round(*fraction * 100))) + "%";
}

Glib::DateTime dayStart(const Glib::Date& day) {
  return Glib::DateTime::create_local(day.get_year(), static_cast<int>(day.get_month()), day.get_day(), 0, 0, 0);
}

std::string isoDay(const Glib::Date& day) { return planDayKey(dayStart(day)); }

HistoryView historyView(const Supplier360& view, const std::optional<Glib::Date>& from,
                        const std::optional<Glib::Date>& to) {
  // The server's totals are passed on as they are, not recounted from the rows.
  if (!from && !to) return {view.history, view.historyTotals};
  std::optional<Glib::DateTime> start;
  std::optional<Glib::DateTime> end;
  if (from) start = dayStart(*from);
  if (to) end = dayStart(*to);
  HistoryView shown;
  shown.rows = ledgerInWindow(view.history, start, end);
  // Counts the rows already filtered, so this must follow the line above.
  shown.totals = ledgerTotals(shown.rows, view.historyTotals.spend.has_value());
  return shown;
}

std::string historyExportFileName(const std::string& supplierId) {
  std::string safe;
  for (const char c : supplierId) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    // Works byte by byte, so a letter of two UTF-8 bytes becomes two underscores: "a/é" gives
    // "a___".
    safe += kept ? c : '_';
  }
  return "suppliers-history-" + safe + ".csv";
}

fw::QueryParameters historyExportQuery(const std::optional<Glib::Date>& from, const std::optional<Glib::Date>& to) {
  fw::QueryParameters query;
  if (from) query.emplace_back("from", isoDay(*from));
  if (to) query.emplace_back("to", isoDay(*to));
  query.emplace_back("format", "csv");
  return query;
}

bool CatalogDraft::canSave() const { return pickedStockItemId.has_value() || !fw::trimmedText(searchText).empty(); }

fw::Json CatalogDraft::body() const {
  fw::Json body = fw::Json::object();
  // A picked item wins over any typed text. Without one, canSave is what keeps an empty
  // externalItemName from being sent.
  if (pickedStockItemId)
    body["stockItemId"] = *pickedStockItemId;
  else
    body["externalItemName"] = fw::trimmedText(searchText);
  if (std::string sku = fw::trimmedText(supplierSku); !sku.empty()) body["supplierSku"] = sku;
  body["isPreferredSupplier"] = preferred;
  return body;
}

// One complete line is enough, and incomplete ones do not block it. A line with only a description
// never qualifies here, though offerDialogBody still sends it.
bool canSaveOffer(const std::vector<OfferDraftLine>& lines) {
  for (const OfferDraftLine& line : lines) {
    if (fw::trimmedText(line.itemText).empty()) continue;
    const std::optional<double> quantity = line.quantity();
    if (quantity && *quantity > 0 && line.unitPrice()) return true;
  }
  return false;
}

fw::Json offerDialogBody(const std::vector<OfferDraftLine>& lines, const std::string& notes,
                         const std::string& paymentTerms, const std::string& reference,
                         const std::optional<Glib::Date>& validUntil) {
  std::vector<OfferDraftLine> kept;
  for (const OfferDraftLine& line : lines)
    if (line.hasContent()) kept.push_back(line);
  std::optional<Glib::DateTime> until;
  if (validUntil) until = dayStart(*validUntil);
  return buildOfferLogPayload(kept, notes, paymentTerms, reference, until);
}

}  // namespace app::suppliers
