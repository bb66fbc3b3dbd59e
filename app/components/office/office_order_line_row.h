#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/dropdown.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/text_field.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/office/office_width.h"
#include "data/office/office_records.h"
#include "data/supply/stock_item.h"

namespace fw {
class ProviderContainer;
}

namespace app::office {

// The editor of one purchase order line, which it changes in place and reports through
// `onChange` after every edit: the description (at most 300 characters) with suggestions
// from the active stock list and the stock-box sign while the line is linked to an item,
// the item type, the quantity, the unit (at most 20 characters), the unit price, the line
// total and the remove button. A number field whose text does not read keeps the text,
// says so under it and leaves the line invalid until it reads or is emptied.
//
// Laid out by the window's width: under 600 in a column, with the unit and the type under
// "More details" and the remove button absent without `onRemove`; from 1,000 on one line
// with fixed columns; in between the description over a wrapping row of the other parts.
// Without `onRemove` the remove sign shows disabled on the two wider layouts.
//
// Widget names: line-description (a text field: -entry, -error), line-stock-icon,
// line-suggestions with its buttons line-suggestion-<i>, line-type (-combo),
// line-quantity, line-unit, price-<stock item id> (the unit price field), line-total,
// line-remove, line-more (the folded section), line-divider.
class OrderLineRow : public Gtk::Box {
 public:
  enum class Layout { compact, middle, wide };

  // The container and the line must outlive the row.
  OrderLineRow(fw::ProviderContainer& container, OrderDraftLine& line, std::function<void()> onChange,
               std::function<void()> onRemove = {});
  ~OrderLineRow() override;

  Layout layout() const { return layout_; }
  fw::ui::TextField& description() { return description_; }
  fw::ui::TextField& quantity() { return quantity_; }
  fw::ui::TextField& unit() { return unit_; }
  fw::ui::TextField& price() { return *price_; }
  fw::ui::Dropdown& type() { return type_; }
  Glib::ustring totalText() const { return total_.get_text(); }
  // The names of the suggestions shown, in order.
  std::vector<std::string> suggestionNames() const;
  bool linkShown() const { return stockIcon_.get_visible(); }

 private:
  void watchStock();
  void onDescriptionEdited();
  void showSuggestions();
  void takeFirstSuggestion();
  void pick(const app::supply::StockItem& item);
  void onTypeChosen();
  void onNumberEdited(fw::ui::TextField& field, double& value, bool& unreadable);
  void onUnitEdited();
  void makePriceField();
  void showLine();
  void changed();
  void layOut(int width);
  void placeWidgets();
  void detachWidgets();

  fw::ProviderContainer* container_;
  OrderDraftLine* line_;
  std::function<void()> onChange_;
  std::function<void()> onRemove_;
  std::string language_;
  std::vector<app::supply::StockItem> stock_;
  std::vector<app::supply::StockItem> shown_;
  bool suggesting_ = false;
  bool writing_ = false;
  std::string priceIdentity_;

  Gtk::Box descriptionLine_{Gtk::ORIENTATION_HORIZONTAL, 6};
  fw::ui::Icon stockIcon_;
  fw::ui::TextField description_;
  Gtk::Box suggestions_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::Dropdown type_;
  fw::ui::TextField quantity_;
  fw::ui::TextField unit_;
  std::optional<fw::ui::TextField> price_;
  Gtk::Label total_;
  fw::ui::IconButton remove_;
  fw::ui::ActionButton removeText_;
  Gtk::Box frame_{Gtk::ORIENTATION_VERTICAL, 8};
  Layout layout_ = Layout::middle;
  bool laidOut_ = false;
  fw::WidgetRef ref_;
  OfficeWidthWatch width_;
};

// The layout of the row for a window width.
OrderLineRow::Layout orderLineLayoutFor(int width);

}  // namespace app::office
