#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/office/office_records.h"
#include "data/supply/stock_item.h"

// The edits of one purchase order line as its row makes them, apart from the widgets: the
// suggestions from the stock list, a picked stock item, a typed description and the
// typed numbers.
namespace app::office {

inline constexpr std::size_t kLineSuggestionsShown = 12;
inline constexpr std::size_t kLineSuggestionFrom = 2;  // characters typed

// The item types a line offers, in their order.
const std::vector<std::string>& orderLineTypes();
// The type the choice shows: the line's own when it is one of those, else "other".
std::string shownLineType(const std::string& itemType);

// The stock items whose lower-cased name or sku holds the trimmed, lower-cased text, in the
// list's order, at most 12; none for fewer than two characters.
std::vector<app::supply::StockItem> stockSuggestions(const std::vector<app::supply::StockItem>& items,
                                                     std::string_view typed);

// The line takes the item: its name, its id, no plant material, "fuel" for a fuel item and
// "part" for any other, its unit unless empty, and its average cost only while the line's
// price is exactly 0.
void pickStockItem(OrderDraftLine& line, const app::supply::StockItem& item);

// The typed description is stored as typed; the stock link goes unless `items` holds the
// linked item under exactly that name. Type, unit and price stay.
void editDescription(OrderDraftLine& line, std::string text, const std::vector<app::supply::StockItem>& items);

// A typed number: an empty text is 0; a text that reads is its number; any other leaves 0
// and `unreadable` set. Gives whether it read.
bool editLineNumber(double& value, bool& unreadable, std::string_view text);

}  // namespace app::office
