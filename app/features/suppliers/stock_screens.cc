/*
 * Two screens over a store's stock: a searchable list and the page of one item, plus the draft
 * request line made from an item. Each constructor sets up the lasting widgets and ends with
 * ref_.rebuild(); build() then watches the providers and fills view slots with an error, a loading
 * view, an empty view or the data. User actions change state or invalidate a provider instead of
 * touching the shown rows, so what is on screen comes out of build(). The list keeps a copy of its
 * items because its rows are made later, as the user scrolls.
 */
#include "features/suppliers/stock_screens.h"

#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/separator.h>
#include <router/route_pattern.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/supply/refresh_list.h"
#include "components/supply/supply_icons.h"
#include "components/supply/supply_tiles.h"
#include "components/supply/supply_views.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app::suppliers {

namespace {

using app::supply::clippedLabel;
using app::supply::formatQty;
using app::supply::StockItem;
using app::supply::StockMovement;

constexpr const char* kSep = " \u00B7 ";
constexpr const char* kGrey = "font-size: 12px; color: #6B7280;";
constexpr const char* kRed = "#DC3545";

// Hands back the same label, so that one can be made, named and packed in a single expression.
Gtk::Label& named(Gtk::Label& label, const std::string& name) {
  label.set_name(name);
  return label;
}

// The separator goes in front of a part once there is text before it: {"A", "B"} gives "A · B",
// one part stays bare, and an empty vector gives an empty string. An empty part in the middle
// would still bring its separator, so callers leave out absent values beforehand.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : kSep) + part;
  return text;
}

// A label of one line drawn with `span` (Pango's span attributes): the store's list holds
// thousands of rows, and a style sheet per label would cost more than the rest of a row.
Gtk::Label& spanLabel(const std::string& text, const std::string& span) {
  // Managed, so the container it is packed into owns it.
  auto& label = *Gtk::make_managed<Gtk::Label>();
  // The text is escaped because a name with "&" or "<" would break the markup. `span` goes in as
  // it is, so it must be well-formed attributes written in code, not data from a record.
  label.set_markup("<span " + span + ">" + Glib::Markup::escape_text(text).raw() + "</span>");
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  label.set_xalign(0);
  return label;
}

// The label of `prefix` + value when the dictionary has one, else the value.
std::string labelOr(const std::string& language, const std::string& prefix, const std::string& value) {
  // A missing entry is recognised by tr() returning the key unchanged. Category "fuel" looks up
  // "supCat_fuel"; without an entry the user sees "fuel" and not the prefixed key.
  const std::string key = prefix + value;
  const std::string text = tr(key, language);
  return text == key ? value : text;
}

}  // namespace

// --- the list ---

StockListScreen::StockListScreen(fw::ProviderContainer& container, fw::Router& router, OneShotTimers timers)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      timers_(std::move(timers)),
      bar_("stock-list-bar", tr("supStockTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      search_("stock-search", ""),
      clear_(fw::ui::lucide::x, tr("supDirClear", container.read(localeProvider))),
      lowChip_(tr("supLowOnly", container.read(localeProvider)), fw::ui::lucide::triangleAlert),
      ref_(container, [this] { build(); }) {
  set_name("stock-list");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  search_.entry().set_icon_from_icon_name("edit-find-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signalChanged().connect([this] { onTyped(); });
  clear_.set_name("stock-search-clear");
  clear_.set_valign(Gtk::ALIGN_CENTER);
  clear_.signal_clicked().connect([this] { clearSearch(); });
  searchRow_.pack_start(search_, Gtk::PACK_EXPAND_WIDGET);
  searchRow_.pack_start(clear_, Gtk::PACK_SHRINK);
  lowChip_.set_name("stock-low-only");
  lowChip_.set_halign(Gtk::ALIGN_START);
  // build() also sets the chip from code; syncing_ tells that apart from a click by the user.
  lowChip_.signal_toggled().connect([this] {
    if (!syncing_) setLowOnly(lowChip_.selected());
  });
  filters_.set_margin_top(8);
  filters_.set_margin_start(16);
  filters_.set_margin_end(16);
  filters_.pack_start(searchRow_, Gtk::PACK_SHRINK);
  filters_.pack_start(lowChip_, Gtk::PACK_SHRINK);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(filters_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Set after show_all_children(), so that a later show_all() from a parent can't bring the button
  // back while no search is applied. From here on build() decides whether it is visible.
  clear_.set_no_show_all(true);
  // Comes last because build() works on the widgets set up above; this first run fills body_.
  ref_.rebuild();
}

// Lets go of a pending search timer first, since its callback holds `this` and would rebuild the
// screen.
StockListScreen::~StockListScreen() { debounce_ = {}; }

// Each change puts a new timer in place of the last one, so the list is asked for after a pause of
// kDebounce and not at every key. The text is read when the timer fires, not when the key was
// pressed.
void StockListScreen::onTyped() {
  if (syncing_) return;
  debounce_ = timers_(kDebounce, [this] {
    // Trimmed, so a search of spaces alone counts as no search: the clear button stays hidden and
    // the empty view speaks of an empty store.
    applied_ = fw::trimmedText(search_.text().raw());
    ref_.rebuild();
  });
}

// Clears at once, without the typing delay. syncing_ is up around setText() so that the change it
// signals doesn't start a timer in onTyped(), and a timer left from earlier typing is dropped, as
// it would cause a second, needless rebuild.
void StockListScreen::clearSearch() {
  syncing_ = true;
  search_.setText("");
  syncing_ = false;
  debounce_ = {};
  applied_.clear();
  ref_.rebuild();
}

// low_ must be set before the rebuild, because build() writes it back onto the chip; the other way
// round the chip would jump back to its old state.
void StockListScreen::setLowOnly(bool low) {
  low_ = low;
  ref_.rebuild();
}

// Chooses one of four views in this order: error, loading, empty, rows. Each pass makes the chosen
// view anew, while the bar, the search field and the chip stay and just get their texts in the
// current language.
void StockListScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("supStockTitle", language));
  search_.setHint(tr("supStockSearch", language));
  clear_.set_visible(!applied_.empty());
  // Setting the chip may signal a toggle; without the guard that would call setLowOnly() and start
  // another rebuild from inside this one.
  syncing_ = true;
  lowChip_.setLabel(tr("supLowOnly", language));
  lowChip_.setSelected(low_);
  syncing_ = false;
  // Taken once and copied into `reload`, so a retry or a pull invalidates the same provider this
  // pass watches, whatever the filters are by then.
  const app::supply::StockQuery q = query();
  const auto reload = [this, q] { container_.invalidate(app::supply::stockItemsProvider(q)); };
  const auto read = ref_.watch(app::supply::stockItemsProvider(q));
  if (read.hasError())
    return body_.display(*Gtk::make_managed<app::supply::SupplyErrorView>(language, read.exception(), reload));
  // No value means there is no answer yet; an empty vector is an answer without items. The two
  // lead to different views below.
  const std::optional<std::vector<StockItem>> items = read.valueOrNull();
  if (!items) return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  if (items->empty()) {
    // With a search text or the low-only filter on, an empty answer means nothing matched; with
    // neither, the store itself has no items.
    auto& empty = *Gtk::make_managed<app::supply::SupplyEmpty>(
        language, !applied_.empty() || low_ ? "supStockNoMatch" : "supStockEmpty", app::supply::icons::stock);
    reloadWhenPulled(empty, reload);
    empty.show_all();
    return body_.display(empty);
  }
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const ContentPadding padding = centeredContentPadding(*this, 8, 24, 900);
  list.set_margin_start(padding.left);
  list.set_margin_end(padding.right);
  list.set_margin_top(padding.top);
  list.set_margin_bottom(padding.bottom);
  list.show();
  auto& scroller = app::supply::refreshList("stock-list-rows", list, reload);
  // The old row maker must go before the fields below change: its callback reads shown_ and
  // shownList_, and would mix old row numbers with the new items.
  rows_.reset();
  // Copied into the screen because addRows() needs the items long after this pass has ended and
  // `items` is gone.
  shown_ = *items;
  shownLanguage_ = language;
  shownList_ = &list;
  rows_ =
      std::make_unique<RowsAsTheyShow>(scroller, [this](std::size_t begin, std::size_t end) { addRows(begin, end); });
  // Called once shown_, shownLanguage_ and shownList_ are all set, since the rows it asks for are
  // built from them.
  rows_->restart(shown_.size());
  body_.display(scroller);
}

// Rows are made as the list scrolls towards them: a store of thousands of items opens
// with about a screenful of rows.
void StockListScreen::addRows(std::size_t begin, std::size_t end) {
  // The range is half open and rows are appended, so batches must come in rising order without
  // gaps. The divider goes before a row and is left out just for row 0: with batches 0 to 20 and
  // 20 to 40, row 20 still gets its divider from row 19.
  for (std::size_t i = begin; i < end; ++i) {
    if (i > 0) {
      auto& divider = *Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL);
      shownList_->pack_start(divider, Gtk::PACK_SHRINK);
      divider.show();
    }
    Gtk::Widget& made = row(shown_[i], shownLanguage_);
    shownList_->pack_start(made, Gtk::PACK_SHRINK);
    // Shown one by one, because the list is already on screen when later batches arrive.
    made.show_all();
  }
}

Gtk::Widget& StockListScreen::row(const StockItem& item, const std::string& language) {
  const std::string name = "stock-" + item.id;
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(named(spanLabel(item.name, "weight=\"bold\""), name + "-name"), Gtk::PACK_SHRINK);
  // The second line is made only when there is a SKU or a location, so a row without them has no
  // blank line.
  std::vector<std::string> second;
  if (!item.sku.empty()) second.push_back(item.sku);
  if (item.location) second.push_back(tr("supLocation", language) + " " + *item.location);
  if (!second.empty())
    texts.pack_start(named(spanLabel(joined(second), "size=\"9pt\" foreground=\"#6B7280\""), name + "-line2"),
                     Gtk::PACK_SHRINK);
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  auto& figure = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::string quantity = formatQty(item.quantity);
  // An item whose unit has no label shows the bare figure, without a trailing space.
  if (const std::string unit = app::supply::supUnitLabel(language, item.unit); !unit.empty()) quantity += " " + unit;
  // Starts with a space because it is appended to other span attributes; a low item's figure gets
  // size, weight and then foreground="#DC3545".
  const std::string red = std::string(" foreground=\"") + kRed + "\"";
  auto& qty = named(spanLabel(quantity, "size=\"12pt\" weight=\"heavy\"" + (item.low ? red : "")), name + "-qty");
  qty.set_halign(Gtk::ALIGN_END);
  figure.pack_start(qty, Gtk::PACK_SHRINK);
  if (item.low) {
    auto& low = named(spanLabel(tr("supLow", language), "size=\"8pt\" weight=\"bold\"" + red), name + "-low");
    low.set_halign(Gtk::ALIGN_END);
    figure.pack_start(low, Gtk::PACK_SHRINK);
  }
  figure.set_valign(Gtk::ALIGN_CENTER);
  line.pack_start(figure, Gtk::PACK_SHRINK);
  button.add(line);
  // The id is copied: `item` refers into shown_, which the next build() replaces. When
  // recordRoute() gives an empty route, the click does nothing.
  button.signal_clicked().connect([this, id = item.id] {
    if (const std::string route = recordRoute("/supply/stock/", id); !route.empty()) router_.push(route);
  });
  return button;
}

// --- one item ---

app::supply::RequestDraftLine requestLineFor(const StockItem& item) {
  // The suggested quantity is the item's reorder quantity if it has one, else twice its minimum,
  // else 1. Without a reorder quantity, a minimum of 5 gives 10, while a minimum of 0 or none
  // gives 1. A reorder quantity is taken as it stands, even when it is 0.
  app::supply::RequestDraftLine line;
  // Category "fuel" is the one that maps to a fuel line; any other becomes a part.
  line.itemType = item.category == "fuel" ? "fuel" : "part";
  line.stockItemId = item.id;
  line.description = item.name;
  if (item.reorderQuantity)
    line.quantity = *item.reorderQuantity;
  else if (item.minQuantity && *item.minQuantity > 0)
    line.quantity = 2 * *item.minQuantity;
  else
    line.quantity = 1;
  line.unit = item.unit;
  // What the store paid on average is the estimate the request form totals.
  line.estimatedUnitPrice = item.averageUnitCost;
  return line;
}

// `id` is moved into id_, so panel_ gets id_ and not the emptied parameter. This requires id_ to
// be declared before panel_ in the class, because members are initialised in order of declaration.
StockItemScreen::StockItemScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      bar_("stock-item-bar", tr("supItemTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      panel_(container, router, id_),
      ref_(container, [this] { build(); }) {
  set_name("stock-item");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  movementsTitle_.set_xalign(0.0f);
  applyFixedStyle(movementsTitle_, "label { font-weight: bold; font-size: 15px; }");
  // The order on the page is fixed here once; build() refills the slots and leaves the column and
  // its scroller in place.
  column_.pack_start(header_, Gtk::PACK_SHRINK);
  column_.pack_start(panel_, Gtk::PACK_SHRINK);
  column_.pack_start(request_, Gtk::PACK_SHRINK);
  column_.pack_start(movementsTitle_, Gtk::PACK_SHRINK);
  column_.pack_start(movements_, Gtk::PACK_SHRINK);
  Gtk::ScrolledWindow& list = app::supply::refreshList("stock-item-list", column_, [this] { refresh(); });
  list_ = &list;
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(state_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(list, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The list and state_ take turns on screen. After this, a show_all() from a parent can't show
  // the list beside a spinner or an error; build() shows it once it is filled.
  list.set_no_show_all(true);
  ref_.rebuild();
}

StockItemScreen::~StockItemScreen() = default;

// The item and its movements come from separate providers, so both are invalidated together;
// otherwise a fresh quantity could stand above an old history.
void StockItemScreen::refresh() {
  container_.invalidate(app::supply::stockItemProvider(id_));
  container_.invalidate(app::supply::stockMovementsProvider(id_));
}

// Shows either state_ (error, loading, not found) or the list, never both. The movements are asked
// for only after the item itself has been found.
void StockItemScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("supItemTitle", language));
  const auto read = ref_.watch(app::supply::stockItemProvider(id_));
  // Two levels: the outer one is empty while there is no answer yet, the inner one when the answer
  // is that no such item exists.
  const std::optional<std::optional<StockItem>> value = read.valueOrNull();
  const auto showState = [this](Gtk::Widget& view) {
    list_->hide();
    state_.show();
    state_.display(view);
  };
  if (read.hasError())
    return showState(
        *Gtk::make_managed<app::supply::SupplyErrorView>(language, read.exception(), [this] { refresh(); }));
  if (!value) return showState(*Gtk::make_managed<LiveLoading>(container_));
  if (!*value) {
    auto& empty = *Gtk::make_managed<app::supply::SupplyEmpty>(language, "supErrNotFound", app::supply::icons::stock);
    empty.show_all();
    return showState(empty);
  }
  // Refers into `value`, which ends with this call, so callbacks that outlive it must copy what
  // they need, as the request button does with its line.
  const StockItem& item = **value;
  // Cleared as well as hidden, so that an old error or loading view isn't kept behind the list.
  state_.clear();
  state_.hide();
  const ContentPadding padding = centeredContentPadding(*this, 16, 16);
  column_.set_margin_start(padding.left);
  column_.set_margin_end(padding.right);
  column_.set_margin_top(padding.top);
  column_.set_margin_bottom(padding.bottom);
  header_.display(header(item, language), false);
  // The button is for users who may open the request form. For others the slot is hidden too, and
  // a hidden child takes no room in the column.
  if (canOpenRoute(ref_, "/supply/requests/new")) {
    auto& ask = *Gtk::make_managed<fw::ui::ActionButton>(tr("supRequestThis", language),
                                                         fw::ui::ActionButton::Kind::outlined, app::supply::icons::buy);
    ask.set_name("stock-item-request");
    ask.set_halign(Gtk::ALIGN_START);
    // The draft line is worked out now and stored in the callback; a change to the item reruns
    // build(), which makes a new button with a new line.
    ask.signal_clicked().connect([this, line = requestLineFor(item)] { router_.push("/supply/requests/new", line); });
    ask.show();
    request_.display(ask, false);
    request_.show();
  } else {
    request_.clear();
    request_.hide();
  }
  movementsTitle_.set_text(tr("supMovements", language));
  // movements() watches its provider through ref_, so it has to be called from build(), and new
  // movements rerun the whole pass.
  movements_.display(movements(item, language), false);
  list_->show();
}

Gtk::Widget& StockItemScreen::header(const StockItem& item, const std::string& language) {
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  card.get_style_context()->add_class("card");
  applyFixedStyle(card, "box { padding: 16px; border-radius: 12px; }");
  card.pack_start(named(clippedLabel(item.name, 2, "font-size: 20px; font-weight: 800;"), "stock-item-name"),
                  Gtk::PACK_SHRINK);
  auto& figure = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& qty = named(clippedLabel(formatQty(item.quantity), 1,
                                 std::string("font-size: 34px; font-weight: 900;") +
                                     (item.low ? std::string(" color: ") + kRed + ";" : "")),
                    "stock-item-qty");
  figure.pack_start(qty, Gtk::PACK_SHRINK);
  auto& unit = clippedLabel(app::supply::supUnitLabel(language, item.unit), 1, "font-size: 16px; color: #94A3B8;");
  // Set at the bottom and raised by 6 pixels, so the small unit sits near the foot of the much
  // larger figure.
  unit.set_valign(Gtk::ALIGN_END);
  unit.set_margin_bottom(6);
  figure.pack_start(unit, Gtk::PACK_SHRINK);
  if (item.low) {
    auto& chip = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    chip.set_name("stock-item-low");
    chip.set_valign(Gtk::ALIGN_CENTER);
    applyFixedStyle(chip, "box { padding: 2px 10px; border-radius: 999px; background-color: rgba(220,53,69,0.14); }");
    auto& sign = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::triangleAlert);
    applyFixedStyle(sign, std::string("* { color: ") + kRed + "; font-size: 14px; }");
    chip.pack_start(sign, Gtk::PACK_SHRINK);
    chip.pack_start(clippedLabel(tr("supLow", language), 1, std::string("font-weight: bold; color: ") + kRed + ";"),
                    Gtk::PACK_SHRINK);
    figure.pack_end(chip, Gtk::PACK_SHRINK);
  }
  card.pack_start(figure, Gtk::PACK_SHRINK);
  // A fact without text is skipped by the loop below. A missing SKU, minimum, average cost or
  // value thus leaves no row, while a missing location keeps its row and shows a dash.
  std::vector<std::pair<const char*, std::optional<std::string>>> facts;
  facts.emplace_back("supSku", item.sku.empty() ? std::nullopt : std::optional<std::string>(item.sku));
  facts.emplace_back("supCategory", labelOr(language, "supCat_", item.category));
  facts.emplace_back("supLocation", item.location.value_or("\u2014"));
  if (item.minQuantity) {
    std::string minimum = formatQty(*item.minQuantity);
    if (const std::string u = app::supply::supUnitLabel(language, item.unit); !u.empty()) minimum += " " + u;
    facts.emplace_back("supMinQty", minimum);
  }
  if (item.averageUnitCost) facts.emplace_back("supAvgCost", app::supply::formatDzd(*item.averageUnitCost));
  if (item.value) facts.emplace_back("supStockValue", app::supply::formatDzd(*item.value));
  for (const auto& [key, text] : facts) {
    if (!text) continue;
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    // The dictionary key also makes the widget names: the SKU row is "stock-item-fact-supSku" and
    // its text adds "-value".
    row.set_name(std::string("stock-item-fact-") + key);
    auto& label = clippedLabel(tr(key, language), 1, "font-size: 13px; color: #6B7280;");
    // One minimum width for the labels, so that the values line up in a column; -1 leaves the
    // height to the text.
    label.set_size_request(130, -1);
    row.pack_start(label, Gtk::PACK_SHRINK);
    row.pack_start(named(clippedLabel(*text, 2, "font-size: 13px; font-weight: 600;"),
                         std::string("stock-item-fact-") + key + "-value"),
                   Gtk::PACK_EXPAND_WIDGET);
    card.pack_start(row, Gtk::PACK_SHRINK);
  }
  card.show_all();
  return card;
}

// Returns one widget for the movements slot: an error text, a spinner, a note that there are none,
// or the rows. A failure here replaces this section alone, and the item's header stays readable.
Gtk::Widget& StockItemScreen::movements(const StockItem& item, const std::string& language) {
  const auto read = ref_.watch(app::supply::stockMovementsProvider(id_));
  if (read.hasError()) {
    auto& text = named(clippedLabel(app::supply::supplyErrorText(language, read.exception()), 3, "color: #6B7280;"),
                       "stock-item-movements-error");
    text.show();
    return text;
  }
  const std::optional<std::vector<StockMovement>> list = read.valueOrNull();
  if (!list) {
    auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>(20);
    spinner.set_name("stock-item-movements-state");
    spinner.set_halign(Gtk::ALIGN_CENTER);
    spinner.show();
    return spinner;
  }
  if (list->empty()) {
    auto& text = named(clippedLabel(tr("supNoMovements", language), 1, "color: #6B7280;"), "supNoMovements");
    text.show();
    return text;
  }
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  int i = 0;
  for (const StockMovement& m : *list) {
    // At most the first 30 movements are shown, in the order of the answer, with names numbered
    // from 0 to 29.
    if (i == 30) break;
    const std::string name = "stock-movement-" + std::to_string(i++);
    // A movement of zero counts as incoming: it gets the incoming arrow and a plus sign.
    const bool in = m.quantity >= 0;
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row.set_name(name);
    // Into the store, or out of it.
    auto& arrow = *Gtk::make_managed<fw::ui::Icon>(in ? fw::ui::lucide::download : fw::ui::lucide::upload);
    arrow.set_name(name + (in ? "-in" : "-out"));
    applyFixedStyle(arrow, std::string("* { font-size: 18px; color: ") + (in ? "#16A34A" : "#F79527") + "; }");
    row.pack_start(arrow, Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts.pack_start(named(clippedLabel(labelOr(language, "supMv_", m.kind), 1, "font-weight: 600;"), name + "-title"),
                     Gtk::PACK_SHRINK);
    // The time always opens the line. The time zone is read and not watched, so a change of it
    // alone doesn't rerun build().
    std::vector<std::string> second{
        app::supply::formatDayTime(m.createdAt, container_.read(orgTimezoneProvider), language)};
    // Pointers to the three optional texts, so one loop adds those that are present in this order:
    // work order, author, note.
    for (const auto* part : {&m.workOrderCode, &m.createdByName, &m.note})
      if (*part) second.push_back(**part);
    texts.pack_start(named(clippedLabel(joined(second), 1, kGrey), name + "-subtitle"), Gtk::PACK_SHRINK);
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    auto& figure = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // The plus is added here for incoming movements; an outgoing quantity goes to formatQty() with
    // its negative sign. The unit is the item's, which is why `item` is passed in.
    std::string quantity = (in ? "+" : "") + formatQty(m.quantity);
    if (const std::string unit = app::supply::supUnitLabel(language, item.unit); !unit.empty()) quantity += " " + unit;
    auto& qty = named(clippedLabel(quantity, 1, "font-weight: 800;"), name + "-qty");
    qty.set_halign(Gtk::ALIGN_END);
    figure.pack_start(qty, Gtk::PACK_SHRINK);
    // The stock left after the movement, shown under the change when the record holds it.
    if (m.quantityAfter) {
      auto& after = named(clippedLabel("\u2192 " + formatQty(*m.quantityAfter), 1, kGrey), name + "-after");
      after.set_halign(Gtk::ALIGN_END);
      figure.pack_start(after, Gtk::PACK_SHRINK);
    }
    row.pack_start(figure, Gtk::PACK_SHRINK);
    box.pack_start(row, Gtk::PACK_SHRINK);
  }
  box.show_all();
  return box;
}

}  // namespace app::suppliers
