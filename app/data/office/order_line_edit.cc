/*
 * Applies the edits of an order line directly to the caller's OrderDraftLine or number and keeps
 * no state between calls. Suggestions are looked up first, a picked item then links the line to
 * the stock, and a later description edit may undo that link.
 */
#include "data/office/order_line_edit.h"

#include <glib.h>
#include <text/letter_case.h>
#include <text/trimmed_text.h>

#include <algorithm>

#include "data/supply/supply_numbers.h"

namespace app::office {

using app::supply::StockItem;

const std::vector<std::string>& orderLineTypes() {
  static const std::vector<std::string> types{"part", "material", "fuel", "service", "other"};
  return types;
}

std::string shownLineType(const std::string& itemType) {
  const auto& types = orderLineTypes();
  return std::find(types.begin(), types.end(), itemType) != types.end() ? itemType : "other";
}

std::vector<StockItem> stockSuggestions(const std::vector<StockItem>& items, std::string_view typed) {
  std::vector<StockItem> found;
  const std::string q = fw::lowerCasedText(fw::trimmedText(typed));
  // The count is in characters, not bytes: "é" takes two bytes but is one character and gives no
  // suggestions. Stopping here also keeps an empty text from matching, since find would report it
  // in any name.
  if (g_utf8_strlen(q.c_str(), static_cast<gssize>(q.size())) < static_cast<glong>(kLineSuggestionFrom)) return found;
  for (const StockItem& item : items) {
    if (found.size() >= kLineSuggestionsShown) break;
    if (fw::lowerCasedText(item.name).find(q) != std::string::npos ||
        fw::lowerCasedText(item.sku).find(q) != std::string::npos)
      found.push_back(item);
  }
  return found;
}

void pickStockItem(OrderDraftLine& line, const StockItem& item) {
  line.description = item.name;
  line.stockItemId = item.id;
  line.plantMaterialId.reset();
  line.itemType = item.category == "fuel" ? "fuel" : "part";
  if (!item.unit.empty()) line.unit = item.unit;
  if (item.averageUnitCost && line.unitPrice == 0) line.unitPrice = *item.averageUnitCost;
}

void editDescription(OrderDraftLine& line, std::string text, const std::vector<StockItem>& items) {
  line.description = std::move(text);
  if (!line.stockItemId) return;
  const bool same = std::any_of(items.begin(), items.end(), [&line](const StockItem& item) {
    return item.id == *line.stockItemId && item.name == line.description;
  });
  // Changing a picked "Filter" to "Filter X" drops the link, and typing "Filter" again does not
  // bring it back, because the id is gone by then.
  if (!same) line.stockItemId.reset();
}

bool editLineNumber(double& value, bool& unreadable, std::string_view text) {
  if (fw::trimmedText(text).empty()) {
    value = 0;
    unreadable = false;
    return true;
  }
  const std::optional<double> read = app::supply::parseQuantity(text);
  value = read.value_or(0);
  // Both outputs are set on each path, so a good entry clears the mark of a bad one before it. The
  // mark is what tells a typed 0 from a text that did not read.
  unreadable = !read;
  return read.has_value();
}

}  // namespace app::office
