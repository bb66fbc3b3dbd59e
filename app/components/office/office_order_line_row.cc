/*
 * Edits one line of an order in place: the field handlers write into the shared OrderDraftLine and
 * then call onChange_. Typing a description looks for matching stock items; picking one updates
 * the line and copies its values back into the fields, with writing_ set so that the handlers
 * ignore the copying. The window's width chooses one of three layouts, and a change of layout
 * moves the same fields into newly made boxes. Only the price field is ever replaced, when a pick
 * changes the linked item or the price.
 */
#include "components/office/office_order_line_row.h"

#include <glibmm/main.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/separator.h>
#include <state/provider_container.h>
#include <ui/find_widget.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/more_details.h"
#include "data/office/order_line_edit.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"

namespace app::office {

namespace {

using app::supply::StockItem;

constexpr int kWideFrom = 1000;
constexpr int kTypeWidth = 130;
constexpr int kQuantityWidth = 90;
constexpr int kUnitWidth = 80;
constexpr int kPriceWidth = 130;
constexpr int kTotalWidth = 130;
constexpr int kDescriptionLimit = 300;
constexpr int kUnitLimit = 20;

// A price of zero is shown as an empty field, not as a 0 to be deleted first.
std::string priceText(double price) { return price == 0 ? std::string() : app::supply::formatQty(price); }

// A long label is cut rather than widening its fixed column; the whole text stays its
// tooltip.
void cutLabel(Gtk::Widget& field, const std::string& key) {
  // The label is found by its widget name, `key` plus "-label"; when there is none, the field
  // stays as it is.
  if (auto* label = fw::ui::findWidgetAs<Gtk::Label>(field, key + "-label")) {
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    label->set_max_width_chars(1);  // the column, not the text, sets the width
    label->set_tooltip_text(label->get_text());
  }
}

}  // namespace

// The compact test comes first. Of the widths that are not compact, 999 gives middle and 1000
// gives wide.
OrderLineRow::Layout orderLineLayoutFor(int width) {
  if (isOfficeCompactWidth(width)) return OrderLineRow::Layout::compact;
  return width >= kWideFrom ? OrderLineRow::Layout::wide : OrderLineRow::Layout::middle;
}

// Keeps a pointer to `line` and edits through it, so the line must outlive the row and stay where
// it is in memory; a vector that holds it must not reallocate meanwhile.
OrderLineRow::OrderLineRow(fw::ProviderContainer& container, OrderDraftLine& line, std::function<void()> onChange,
                           std::function<void()> onRemove)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(&container),
      line_(&line),
      onChange_(std::move(onChange)),
      onRemove_(std::move(onRemove)),
      language_(container.read(localeProvider)),
      stockIcon_(fw::ui::lucide::package),
      description_("line-description", tr("supDescription", language_)),
      type_("line-type", tr("supItemType", language_)),
      quantity_("line-quantity", tr("supQuantity", language_)),
      unit_("line-unit", tr("supUnit", language_)),
      remove_(fw::ui::lucide::trash2, tr("supRemoveLine", language_)),
      removeText_(tr("supRemoveLine", language_), fw::ui::ActionButton::Kind::text, fw::ui::lucide::trash2),
      ref_(container, [this] { watchStock(); }),
      width_(*this, [this](int width) { layOut(width); }) {
  set_name("office-order-line");
  stockIcon_.set_name("line-stock-icon");
  stockIcon_.set_tooltip_text(tr("supFromStock", language_));
  stockIcon_.set_valign(Gtk::ALIGN_CENTER);
  // placeWidgets ends with a show_all, which would otherwise reveal the icon on a line without a
  // stock item.
  stockIcon_.set_no_show_all(true);
  description_.setMaxLength(kDescriptionLimit);
  description_.showCounter(false);
  description_.setText(line.description);
  description_.set_hexpand(true);
  descriptionLine_.pack_start(stockIcon_, Gtk::PACK_SHRINK);
  descriptionLine_.pack_start(description_, Gtk::PACK_EXPAND_WIDGET);
  suggestions_.set_name("line-suggestions");
  // Connected after the first text is set, so that filling the field does not count as an edit.
  description_.signalChanged().connect([this] { onDescriptionEdited(); });
  description_.entry().signal_activate().connect([this] { takeFirstSuggestion(); });

  for (const std::string& kind : orderLineTypes()) type_.addOption(kind, tr("supType_" + kind, language_));
  writing_ = true;
  type_.setSelected(shownLineType(line.itemType));
  writing_ = false;
  type_.signalChanged().connect([this] { onTypeChosen(); });

  // Narrow entries, so that the fixed columns hold their widths.
  quantity_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  quantity_.entry().set_width_chars(2);
  unit_.entry().set_width_chars(2);
  description_.entry().set_width_chars(8);
  quantity_.setText(app::supply::formatQty(line.quantity));
  // The handler takes the line's number and its unreadable flag by reference, so the price field
  // can share it.
  quantity_.signalChanged().connect(
      [this] { onNumberEdited(quantity_, line_->quantity, line_->quantityUnreadable); });
  unit_.setMaxLength(kUnitLimit);
  unit_.showCounter(false);
  unit_.setText(line.unit);
  unit_.signalChanged().connect([this] { onUnitEdited(); });
  // Must come before the first layOut: placeWidgets dereferences price_, which has to hold a field
  // by then.
  makePriceField();
  cutLabel(type_, "line-type");
  cutLabel(quantity_, "line-quantity");
  cutLabel(unit_, "line-unit");

  total_.set_name("line-total");
  total_.set_xalign(1.0f);
  total_.set_valign(Gtk::ALIGN_CENTER);
  remove_.set_name("line-remove");
  remove_.set_valign(Gtk::ALIGN_CENTER);
  // Without a remove callback the icon button stays in its place but is greyed out, while the
  // compact layout leaves its text button out altogether.
  remove_.set_sensitive(static_cast<bool>(onRemove_));
  removeText_.set_name("line-remove");
  if (onRemove_) {
    remove_.signal_clicked().connect([this] { onRemove_(); });
    removeText_.signal_clicked().connect([this] { onRemove_(); });
  }
  pack_start(frame_, Gtk::PACK_SHRINK);
  // Runs watchStock, so that the stock list is watched before anything is typed.
  ref_.rebuild();
  showLine();
  layOut(width_.width());
  frame_.show();
}

// The fields are members sitting inside managed boxes. They are taken out first, so that tearing
// down those boxes does not reach them.
OrderLineRow::~OrderLineRow() { detachWidgets(); }

std::vector<std::string> OrderLineRow::suggestionNames() const {
  std::vector<std::string> names;
  for (const StockItem& item : shown_) names.push_back(item.name);
  return names;
}

void OrderLineRow::watchStock() {
  const auto items = ref_.watch(app::supply::stockItemsProvider(app::supply::StockQuery{"", false}));
  // Only a list that has arrived and stands counts; one on its way or failed is empty.
  if (items.hasValue() && !items.isLoading() && !items.hasError())
    stock_ = items.requireValue();
  else
    stock_.clear();
  // A stock list that arrives after the typing began still brings up its suggestions, and one that
  // reloads or fails clears them.
  if (suggesting_) showSuggestions();
}

void OrderLineRow::onDescriptionEdited() {
  if (writing_) return;
  const bool linked = line_->stockItemId.has_value();
  editDescription(*line_, description_.text().raw(), stock_);
  // The edit may have cut the link to the stock item. The price field's names carry that item's
  // id, so they change to those of an unlinked line; the field itself stays, with whatever was
  // typed in it.
  if (linked && !line_->stockItemId) {
    price_->set_name("price-");
    price_->entry().set_name("price--entry");
  }
  // Typing turns the suggestions on, and they stay on until one is picked.
  suggesting_ = true;
  showSuggestions();
  showLine();
  changed();
}

void OrderLineRow::showSuggestions() {
  shown_ = suggesting_ ? stockSuggestions(stock_, description_.text().raw()) : std::vector<StockItem>{};
  for (Gtk::Widget* child : suggestions_.get_children()) suggestions_.remove(*child);
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    auto& button = *Gtk::make_managed<Gtk::Button>(shown_[i].name);
    button.set_name("line-suggestion-" + std::to_string(i));
    button.set_relief(Gtk::RELIEF_NONE);
    if (auto* label = dynamic_cast<Gtk::Label*>(button.get_child())) {
      label->set_xalign(0.0f);
      label->set_ellipsize(Pango::ELLIPSIZE_END);
    label->set_max_width_chars(1);  // the column, not the text, sets the width
    }
    // Picked after the press, which replaces the pressed button.
    button.signal_clicked().connect([this, item = shown_[i]] {
      // The item is bound by value, because shown_ may be replaced before the idle callback runs.
      Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &OrderLineRow::pick), item));
    });
    suggestions_.pack_start(button, Gtk::PACK_SHRINK);
    button.show();
  }
  // Hidden when empty, so that the column leaves no spacing for it under the description.
  suggestions_.set_visible(!shown_.empty());
}

// Enter in the description takes the first suggestion, or does nothing when there is none. It can
// call pick at once, as no suggestion button is in the middle of its click.
void OrderLineRow::takeFirstSuggestion() {
  if (!shown_.empty()) pick(shown_.front());
}

// `item` may refer to an element of shown_, which showSuggestions replaces below, so it must not
// be read after that call. The values noted first tell which fields the pick really changed.
void OrderLineRow::pick(const StockItem& item) {
  const std::optional<std::string> linkedBefore = line_->stockItemId;
  const std::string unitBefore = line_->unit;
  const double priceBefore = line_->unitPrice;
  pickStockItem(*line_, item);
  // Without the flag, setting the text would run onDescriptionEdited, which would treat the pick
  // as typing and could cut the link just made.
  writing_ = true;
  description_.setText(line_->description);
  description_.entry().set_position(-1);
  if (line_->unit != unitBefore) unit_.setText(line_->unit);
  writing_ = false;
  if (line_->unit != unitBefore) unit_.clearError();
  // The price field is named after the item and shows its price, so a change of either needs a new
  // field, which placeWidgets then packs. Picking the same item at the same price keeps the field
  // and its text.
  if (line_->stockItemId != linkedBefore || line_->unitPrice != priceBefore) {
    makePriceField();
    placeWidgets();
  }
  suggesting_ = false;
  showSuggestions();
  showLine();
  changed();
}

void OrderLineRow::onTypeChosen() {
  if (writing_) return;
  const std::string chosen = type_.selected();
  // An empty choice is stored as "part", so the line is not left without a type.
  line_->itemType = chosen.empty() ? "part" : chosen;
  changed();
}

// Serves both the quantity and the price. The result of editLineNumber decides whether the field
// shows an error or has it cleared; the total is then worked out from the number the line holds,
// readable text or not.
void OrderLineRow::onNumberEdited(fw::ui::TextField& field, double& value, bool& unreadable) {
  if (writing_) return;
  const bool read = editLineNumber(value, unreadable, field.text().raw());
  field.setError(read ? Glib::ustring() : Glib::ustring(tr("offNumberUnreadable", language_)));
  showLine();
  changed();
}

void OrderLineRow::onUnitEdited() {
  if (writing_) return;
  line_->unit = unit_.text().raw();
  changed();
}

void OrderLineRow::makePriceField() {
  // The old field leaves its box before emplace destroys it. On the first call there is no field
  // yet.
  if (price_ && price_->get_parent()) price_->get_parent()->remove(*price_);
  // An item with the id 42 gives "price-42", and an unlinked line gives "price-".
  const std::string key = "price-" + line_->stockItemId.value_or("");
  price_.emplace(key, tr("supUnitPrice", language_));
  price_->entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  price_->entry().set_width_chars(2);
  cutLabel(*price_, key);
  price_->setText(priceText(line_->unitPrice));
  // The new field shows the line's own number, so a mark left by unreadable text in the old field
  // no longer applies.
  line_->priceUnreadable = false;
  price_->signalChanged().connect([this] { onNumberEdited(*price_, line_->unitPrice, line_->priceUnreadable); });
}

void OrderLineRow::showLine() {
  stockIcon_.set_visible(line_->stockItemId.has_value());
  // The total is not stored but computed on each call: 3 at a price of 250 gives 750. The
  // formatted text is escaped because it goes into markup.
  total_.set_markup("<b>" + Glib::Markup::escape_text(app::supply::formatDzd(line_->quantity * line_->unitPrice)) +
                    "</b>");
}

void OrderLineRow::changed() {
  if (onChange_) onChange_();
}

void OrderLineRow::layOut(int width) {
  const Layout layout = orderLineLayoutFor(width);
  // Resizing within one layout, say from 1000 to 1400, moves nothing. laidOut_ lets the first call
  // through even when layout_ already holds the same value.
  if (laidOut_ && layout == layout_) return;
  layout_ = layout;
  laidOut_ = true;
  placeWidgets();
}

// Asks each field for its current parent, so it works after any layout and skips the fields that
// the last layout did not place.
void OrderLineRow::detachWidgets() {
  for (Gtk::Widget* widget : std::initializer_list<Gtk::Widget*>{&descriptionLine_, &suggestions_, &type_, &quantity_,
                                                                  &unit_, &total_, &remove_, &removeText_})
    if (Gtk::Container* parent = widget->get_parent()) parent->remove(*widget);
  if (price_)
    if (Gtk::Container* parent = price_->get_parent()) parent->remove(*price_);
}

void OrderLineRow::placeWidgets() {
  // The fields move between layouts with their text and focus; only the boxes around them
  // are made again.
  detachWidgets();
  for (Gtk::Widget* child : frame_.get_children()) frame_.remove(*child);
  const bool compact = layout_ == Layout::compact;
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&type_, &quantity_, &unit_, &*price_})
    part->set_valign(Gtk::ALIGN_START);
  // −1 removes the fixed width, letting the compact layout stretch the fields; the other two
  // layouts set the column widths again.
  type_.set_size_request(compact ? -1 : kTypeWidth, -1);
  quantity_.set_size_request(compact ? -1 : kQuantityWidth, -1);
  unit_.set_size_request(compact ? -1 : kUnitWidth, -1);
  price_->set_size_request(compact ? -1 : kPriceWidth, -1);
  total_.set_size_request(compact ? -1 : kTotalWidth, -1);

  auto& descriptionColumn = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  descriptionColumn.pack_start(descriptionLine_, Gtk::PACK_SHRINK);
  descriptionColumn.pack_start(suggestions_, Gtk::PACK_SHRINK);
  // Compact stacks the parts: description, then quantity and price in equal halves, the unit and
  // type folded away, and last the total with the text button.
  if (layout_ == Layout::compact) {
    frame_.pack_start(descriptionColumn, Gtk::PACK_SHRINK);
    auto& numbers = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    numbers.set_homogeneous(true);
    numbers.pack_start(quantity_, Gtk::PACK_EXPAND_WIDGET);
    numbers.pack_start(*price_, Gtk::PACK_EXPAND_WIDGET);
    frame_.pack_start(numbers, Gtk::PACK_SHRINK);
    auto& more = *Gtk::make_managed<MoreDetails>(tr("moreDetails", language_),
                                                 std::vector<Gtk::Widget*>{&unit_, &type_});
    more.set_name("line-more");
    frame_.pack_start(more, Gtk::PACK_SHRINK);
    auto& end = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    end.pack_start(total_, Gtk::PACK_EXPAND_WIDGET);
    if (onRemove_) end.pack_end(removeText_, Gtk::PACK_SHRINK);
    frame_.pack_start(end, Gtk::PACK_SHRINK);
    auto& divider = *Gtk::make_managed<Gtk::Separator>();
    divider.set_name("line-divider");
    frame_.pack_start(divider, Gtk::PACK_SHRINK);
  } else if (layout_ == Layout::wide) {
    auto& one = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    descriptionColumn.set_valign(Gtk::ALIGN_START);
    one.pack_start(descriptionColumn, Gtk::PACK_EXPAND_WIDGET);
    for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&type_, &quantity_, &unit_, &*price_, &total_})
      one.pack_start(*part, Gtk::PACK_SHRINK);
    one.pack_start(remove_, Gtk::PACK_SHRINK);
    frame_.pack_start(one, Gtk::PACK_SHRINK);
  } else {
    auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    top.pack_start(descriptionColumn, Gtk::PACK_EXPAND_WIDGET);
    top.pack_start(remove_, Gtk::PACK_SHRINK);
    frame_.pack_start(top, Gtk::PACK_SHRINK);
    auto& parts = *Gtk::make_managed<Gtk::FlowBox>();
    parts.set_selection_mode(Gtk::SELECTION_NONE);
    parts.set_column_spacing(8);
    parts.set_row_spacing(4);
    parts.set_homogeneous(false);
    // A FlowBox wraps each added widget in a FlowBoxChild, so the parent of a field here is that
    // wrapper, not the FlowBox.
    for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&type_, &quantity_, &unit_, &*price_, &total_})
      parts.add(*part);
    frame_.pack_start(parts, Gtk::PACK_SHRINK);
  }
  frame_.show_all();
  // show_all has just revealed the suggestions too, so an empty list must be hidden again.
  suggestions_.set_visible(!shown_.empty());
  stockIcon_.set_visible(line_->stockItemId.has_value());
}

}  // namespace app::office
