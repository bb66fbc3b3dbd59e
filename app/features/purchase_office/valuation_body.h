#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/office/office_api.h"
#include "data/office/stock_valuation.h"

namespace Gtk {
class Entry;
}

namespace app::office {

// The label of a stock category: the text of "supCat_" + category when the dictionary
// has one, else the category as sent.
std::string categoryLabel(const std::string& language, const std::string& category);

// What the search leaves of a valuation: the categories whose label in `language`, and
// the materials whose name, holds the trimmed, lower-cased search; all for an empty one.
std::vector<CategoryValue> shownCategories(const StockValuation& valuation, const std::string& language,
                                           const std::string& search);
std::vector<ValuationMaterial> shownMaterials(const StockValuation& valuation, const std::string& search);

// How far a category's bar is filled: value ÷ the whole parts total, within 0 … 1; empty
// when that total is not above 0.
double categoryFill(double value, double partsTotal);

// The page of a loaded valuation, laid out for a window `width` wide: the saved-copy
// banner, the three totals (never filtered), the search field (`onSearch` on every edit,
// the field kept by the screen), the parts by category as bars, the plant materials as
// cards on a compact window or as a table, and the closing note. Widget names:
// valuation-body, valuation-total-<parts|materials|all>, valuation-search,
// valuation-categories, valuation-bar-<index> (its fill as "valuation-fill" data),
// valuation-categories-none, valuation-materials, valuation-material-<id>,
// valuation-materials-none, valuation-cell-<id>-<level|cost|value>.
class ValuationBody : public Gtk::Box {
 public:
  ValuationBody(const std::string& language, const std::string& zone, const Cached<StockValuation>& valuation,
                Gtk::Entry& search, int width);

  // Draws the categories, the materials and the note again for another search text.
  void showResults(const std::string& search);

 private:
  std::string language_;
  Cached<StockValuation> cached_;
  int width_;
  ViewSlot results_;
};

}  // namespace app::office
