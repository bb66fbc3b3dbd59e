/*
 * Edits one line of a purchase request in a bottom sheet and returns it to the caller, or nothing
 * if the sheet closes without a save. editRequestLine() opens the sheet and waits;
 * RequestLineSheet works on its own copy, line_, and save() closes the layer with that copy as the
 * result. The constructor makes the lasting fields, while build() redraws the parts that depend on
 * the source, the search, the permissions and the loaded choices. Redraws asked for by a pressed
 * widget go through the idle loop, because they replace that widget.
 */
#include "features/purchasing/request_line_sheet.h"

#include <gtkmm/comboboxtext.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/bottom_sheet.h>
#include <ui/segmented_choice.h>
#include <ui/window_host.h>

#include <algorithm>
#include <any>
#include <stdexcept>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/supply/big_button.h"
#include "components/supply/qty_stepper.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "data/production/plant_data.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "request line: ";
// Limits the stock rows drawn for one search; an item further down is reached by narrowing the
// search. The plant materials have no such limit.
constexpr std::size_t kStockShown = 8;
// Used both as combo ids and as the end of the title keys ("supType_fuel"). "other" must stay in
// the list, since refreshType() falls back to it.
const std::vector<std::string> kPlantTypes{"part", "material", "fuel", "service", "other"};

// Gives the end of an option's widget name, as in "supply-line-source-stock". With no default
// case, a compiler can warn when a new source is left out of the switch.
const char* sourceKey(LineSource source) {
  switch (source) {
    case LineSource::stock:
      return "stock";
    case LineSource::plant:
      return "plant";
    case LineSource::free:
      break;
  }
  return "free";
}

const char* sourceLabel(LineSource source) {
  switch (source) {
    case LineSource::stock:
      return "supFromStock";
    case LineSource::plant:
      return "supFromPlant";
    case LineSource::free:
      break;
  }
  return "supFreeText";
}

bool has(const std::vector<LineSource>& sources, LineSource source) {
  return std::find(sources.begin(), sources.end(), source) != sources.end();
}

// Digits (ASCII, Arabic-Indic, Extended Arabic-Indic), "." and ",".
Glib::ustring priceCharacters(const Glib::ustring&, int, const Glib::ustring& inserted) {
  // Filters character by character instead of refusing the whole insertion, so pasting "1 200 DA"
  // keeps "1200". Whether the result is a number is left to parseQuantity().
  Glib::ustring kept;
  for (const gunichar c : inserted)
    if ((c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9) || c == '.' ||
        c == ',')
      kept += c;
  return kept;
}

// The mark is a plain label fixed when the tile is made, so moving it to another tile after a pick
// takes a redraw of the list.
Gtk::Widget& pickTile(const std::string& name, bool chosen, const std::string& title, const std::string& subtitle,
                      std::function<void()> pick) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto& mark = *Gtk::make_managed<Gtk::Label>(chosen ? "◉" : "○");
  mark.set_name(chosen ? "supply-line-pick-chosen" : "supply-line-pick-mark");
  row.pack_start(mark, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(clippedLabel(title, 1, "font-weight: 600;"), Gtk::PACK_SHRINK);
  texts.pack_start(clippedLabel(subtitle, 1, "color: #6B7280;"), Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  button.add(row);
  button.signal_clicked().connect(std::move(pick));
  return button;
}

Gtk::Label& heading(const std::string& text) { return clippedLabel(text, 1, "font-weight: 700;"); }

}  // namespace

// Free text needs no permission and comes last, so the result is never empty. The order matters:
// it is the order of the options in the sheet, and build() turns an option's index back into a
// source through it. With plant rights alone the result is plant, free.
std::vector<LineSource> lineSources(bool holdsStock, bool holdsPlant) {
  std::vector<LineSource> sources;
  if (holdsStock) sources.push_back(LineSource::stock);
  if (holdsPlant) sources.push_back(LineSource::plant);
  sources.push_back(LineSource::free);
  return sources;
}

// An existing line opens on the source its ids point to, the stock id being tested first. A new
// line goes by department: "plant" prefers the plant materials, the others prefer stock. For a new
// line without ids in "fleet", with plant and free available, stock is missing and free remains.
LineSource startingSource(const RequestDraftLine& line, bool isNew, const std::string& department,
                          const std::vector<LineSource>& available) {
  LineSource source = line.stockItemId ? LineSource::stock : line.plantMaterialId ? LineSource::plant : LineSource::free;
  if (isNew) {
    const LineSource preferred = department == "plant" ? LineSource::plant : LineSource::stock;
    if (has(available, preferred)) source = preferred;
  }
  // The source found from the ids may be one this user has no permission for; such a line opens as
  // free text.
  return has(available, source) ? source : LineSource::free;
}

// line_ starts from the member department_, not the parameter, which has been moved from by then.
// The copy in line_ keeps the caller's line unchanged until save() hands the result back.
RequestLineSheet::RequestLineSheet(fw::ProviderContainer& container, const std::optional<RequestDraftLine>& line,
                                   std::string department, fw::ui::ModalLayer* layer)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      layer_(layer),
      isNew_(!line),
      department_(std::move(department)),
      language_(container.read(localeProvider)),
      line_(line ? *line : RequestDraftLine::forDepartment(department_)),
      ref_(container, [this] { build(); }) {
  set_name("supply-line-sheet");
  set_margin_start(16);
  set_margin_end(16);
  set_margin_bottom(16);
  pack_start(clippedLabel(tr("supLine", language_), 1, "font-size: 18px; font-weight: 800;"), Gtk::PACK_SHRINK);
  pack_start(sources_, Gtk::PACK_SHRINK);
  searchField_.set_name("supply-line-search");
  searchField_.set_placeholder_text(tr("supStockSearch", language_));
  searchField_.set_icon_from_icon_name("edit-find-symbolic");
  // Whether the field shows is decided in build(), so show_all_children() must pass over it.
  searchField_.set_no_show_all(true);
  searchField_.signal_changed().connect([this] {
    const std::string text = fw::trimmedText(searchField_.get_text().raw());
    // Compares the trimmed text, so typing a space after "oil" does not start another query.
    if (text == search_) return;
    search_ = text;
    ref_.rebuild();
  });
  pack_start(searchField_, Gtk::PACK_SHRINK);
  pack_start(picks_, Gtk::PACK_SHRINK);
  pack_start(heading(tr("supDescription", language_)), Gtk::PACK_SHRINK);
  description_.set_name("supply-line-description");
  description_.set_text(line_.description);
  description_.signal_changed().connect([this] {
    // writing_ is set while a pick fills the entries. The pick has already put its values into
    // line_, so only the user's own typing is copied from here.
    if (!writing_) line_.description = description_.get_text();
  });
  pack_start(description_, Gtk::PACK_SHRINK);
  pack_start(type_, Gtk::PACK_SHRINK);
  pack_start(heading(tr("supQuantity", language_)), Gtk::PACK_SHRINK);
  auto& quantity = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  // The quantity counts towards the line total as much as the price does, so the help text is
  // refreshed from both handlers.
  stepper_ = Gtk::make_managed<QtyStepper>(line_.quantity, [this](double value) {
    line_.quantity = value;
    refreshPrice();
  });
  quantity.pack_start(*stepper_, Gtk::PACK_SHRINK);
  unit_.set_name("supply-line-unit");
  unit_.set_placeholder_text(tr("supUnit", language_));
  unit_.set_text(line_.unit);
  unit_.signal_changed().connect([this] {
    if (!writing_) line_.unit = unit_.get_text();
  });
  quantity.pack_start(unit_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(quantity, Gtk::PACK_SHRINK);
  pack_start(heading(tr("supUnitPrice", language_) + " (DA)"), Gtk::PACK_SHRINK);
  price_.set_name("supply-line-price");
  price_.setFilter(priceCharacters);
  // Filled before the handler is connected, so a stored price is not replaced by one read back
  // from its formatted text.
  if (line_.estimatedUnitPrice) price_.set_text(formatQty(*line_.estimatedUnitPrice));
  price_.signal_changed().connect([this] {
    // When parseQuantity() yields no value, the line loses its price and refreshPrice() hides the
    // total.
    line_.estimatedUnitPrice = parseQuantity(price_.get_text().raw());
    refreshPrice();
  });
  pack_start(price_, Gtk::PACK_SHRINK);
  priceHelp_.set_name("supply-line-price-help");
  priceHelp_.set_xalign(0);
  priceHelp_.set_no_show_all(true);
  applyFixedStyle(priceHelp_, "label { color: #6B7280; }");
  pack_start(priceHelp_, Gtk::PACK_SHRINK);
  pack_start(*Gtk::make_managed<BigButton>("supply-line-save", tr("supSaveLine", language_), [this] { save(); }),
             Gtk::PACK_SHRINK);
  show_all_children();
  refreshPrice();
  // Asked for last, once the boxes that build() fills have been packed.
  ref_.rebuild();
}

void RequestLineSheet::build() {
  available_ = lineSources(holdsAny(ref_, {"stock.read", "stock.manage"}), holdsAny(ref_, {"plant.read", "plant.manage"}));
  // The starting source is worked out on the first build alone. Later builds keep what the user
  // chose, unless the permissions no longer offer it, in which case free text takes over.
  if (firstBuild_) {
    source_ = startingSource(line_, isNew_, department_, available_);
    firstBuild_ = false;
  } else if (!has(available_, source_)) {
    source_ = LineSource::free;
  }
  for (Gtk::Widget* child : sources_.get_children()) sources_.remove(*child), delete child;
  // With free text as the sole source there is nothing to choose, so the control is left out.
  if (available_.size() > 1) {
    auto* choice = new fw::ui::SegmentedChoice("supply-line-source");
    for (const LineSource source : available_)
      choice->addOption(std::string("supply-line-source-") + sourceKey(source), tr(sourceLabel(source), language_));
    // source_ is in available_ at this point, so the search finds it: with stock, plant, free and
    // source_ on plant, the index is 1. The selection is made before the handler is connected and
    // so does not count as a choice by the user.
    const auto at = std::find(available_.begin(), available_.end(), source_) - available_.begin();
    choice->select(static_cast<int>(at));
    choice->signalSelected().connect([this](int index) {
      const LineSource chosen = available_.at(static_cast<std::size_t>(index));
      // chooseSource() leads to a rebuild that deletes this control while its signal is still
      // being handled, hence the idle call. The source is looked up beforehand, so a change of
      // available_ in between cannot shift the index. mem_fun on a trackable widget drops the call
      // if the sheet is destroyed.
      Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &RequestLineSheet::chooseSource), chosen));
    });
    sources_.pack_start(*choice, Gtk::PACK_SHRINK);
    choice->show_all();
  }
  searchField_.set_visible(source_ == LineSource::stock);
  const bool free = source_ == LineSource::free;
  // For stock and plant the description and unit come from the picked entry, so typing is open for
  // free text alone.
  description_.set_editable(free);
  unit_.set_editable(free);
  refreshPicks();
  refreshType();
}

// Bound with mem_fun to a trackable widget, so a call still waiting when the sheet is destroyed is
// dropped.
void RequestLineSheet::rebuildLater() {
  // After the press that asked for it: the rebuild replaces the pressed row.
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &RequestLineSheet::rebuildNow));
}

void RequestLineSheet::chooseSource(LineSource source) {
  source_ = source;
  if (source == LineSource::free) {
    // Free text cuts the link to the picked entry but keeps its description and unit as a starting
    // point. Switching to stock or plant leaves the ids alone until a tile is picked.
    line_.stockItemId.reset();
    line_.plantMaterialId.reset();
  }
  ref_.rebuild();
}

// Makes a fresh list on each build and swaps it in at the end. The choices are read through
// ref_.watch, and build() is the callback of ref_, which is how the spinner gives way to rows once
// loading ends. For free text the list stays empty and so clears the earlier choices.
void RequestLineSheet::refreshPicks() {
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  list.set_name("supply-line-picks");
  const auto failed = [&](const std::exception_ptr& error) {
    fw::logFailure(kLogPrefix, "the choices did not load", error);
    auto& text = clippedLabel(supplyErrorText(language_, error), 3, "color: #DC3545;");
    text.set_name("supply-line-picks-error");
    list.pack_start(text, Gtk::PACK_SHRINK);
  };
  const auto loading = [&] {
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_name("supply-line-picks-loading");
    spinner.set_halign(Gtk::ALIGN_CENTER);
    spinner.start();
    list.pack_start(spinner, Gtk::PACK_SHRINK);
  };
  if (source_ == LineSource::stock) {
    const auto items = ref_.watch(stockItemsProvider(StockQuery{search_, false}));
    // An error shows once loading is over; during a new attempt the spinner takes its place. The
    // next branch likewise prefers the spinner to older rows while a load is under way.
    if (items.hasError() && !items.isLoading()) {
      failed(items.exception());
    } else if (!items.hasValue() || items.isLoading()) {
      loading();
    } else {
      const auto& rows = items.requireValue();
      for (std::size_t i = 0; i < rows.size() && i < kStockShown; ++i) {
        const StockItem& item = rows[i];
        // The tile's handler holds its own copy of the item, as the loaded rows may be replaced
        // while the tile is still on screen. A line without a stock id matches no item, so no tile
        // is marked.
        list.pack_start(pickTile("supply-line-pick-" + item.id, line_.stockItemId == item.id, item.name,
                                 item.sku + " · " + formatQty(item.quantity) + " " + supUnitLabel(language_, item.unit),
                                 [this, item] { pickStock(item); }),
                        Gtk::PACK_SHRINK);
      }
    }
  } else if (source_ == LineSource::plant) {
    const auto materials = ref_.watch(plantMaterialsProvider);
    if (materials.hasError() && !materials.isLoading()) {
      failed(materials.exception());
    } else if (!materials.hasValue() || materials.isLoading()) {
      loading();
    } else {
      for (const BoardMaterial& material : materials.requireValue())
        list.pack_start(
            pickTile("supply-line-pick-" + material.id, line_.plantMaterialId == material.id, material.name,
                     formatQty(material.level) + " / " + formatQty(material.capacity) + " " +
                         supUnitLabel(language_, material.unit),
                     [this, material] {
                       line_.itemType = "material";
                       line_.plantMaterialId = material.id;
                       // A pick sets one id and clears the other, here and in pickStock(), so a
                       // picked line points to one source.
                       line_.stockItemId.reset();
                       line_.description = material.name;
                       line_.unit = material.unit;
                       writing_ = true;
                       description_.set_text(line_.description);
                       unit_.set_text(line_.unit);
                       writing_ = false;
                       rebuildLater();
                     }),
            Gtk::PACK_SHRINK);
    }
  }
  list.show_all();
  picks_.display(list);
}

// Stock in the "fuel" category gives a line of type "fuel", other categories give "part". The
// rebuild at the end is deferred because `item` belongs to the handler of the pressed tile, which
// the rebuild replaces.
void RequestLineSheet::pickStock(const StockItem& item) {
  line_.itemType = item.category == "fuel" ? "fuel" : "part";
  line_.stockItemId = item.id;
  line_.plantMaterialId.reset();
  line_.description = item.name;
  line_.unit = item.unit;
  writing_ = true;
  description_.set_text(line_.description);
  unit_.set_text(line_.unit);
  writing_ = false;
  rebuildLater();
}

// The type is offered for free text alone, since a pick sets it itself. The department "plant"
// gets the full list of types, the others a choice of two.
void RequestLineSheet::refreshType() {
  for (Gtk::Widget* child : type_.get_children()) type_.remove(*child), delete child;
  if (source_ != LineSource::free) return;
  if (department_ == "plant") {
    auto* box = new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4);
    box->pack_start(heading(tr("supItemType", language_)), Gtk::PACK_SHRINK);
    auto& combo = *Gtk::make_managed<Gtk::ComboBoxText>();
    combo.set_name("supply-line-type");
    for (const std::string& type : kPlantTypes) combo.append(type, tr("supType_" + type, language_));
    const bool known = std::find(kPlantTypes.begin(), kPlantTypes.end(), line_.itemType) != kPlantTypes.end();
    // A type outside the list is shown as "other", but line_ keeps its own value until the user
    // changes the combo, because the handler is connected after this selection.
    combo.set_active_id(known ? line_.itemType : "other");
    combo.signal_changed().connect([this, &combo] {
      const Glib::ustring id = combo.get_active_id();
      line_.itemType = id.empty() ? "other" : id.raw();
    });
    box->pack_start(combo, Gtk::PACK_SHRINK);
    type_.pack_start(*box, Gtk::PACK_SHRINK);
    box->show_all();
    return;
  }
  auto* kind = new fw::ui::SegmentedChoice("supply-line-kind");
  kind->addOption("supply-line-kind-part", tr("flowKindPart", language_));
  kind->addOption("supply-line-kind-other", tr("flowKindOther", language_));
  // Anything but "part" shows as the second option, so a "material" line appears there and stays
  // "material" until an option is pressed.
  kind->select(line_.itemType == "part" ? 0 : 1);
  kind->signalSelected().connect([this](int index) { line_.itemType = index == 0 ? "part" : "other"; });
  type_.pack_start(*kind, Gtk::PACK_SHRINK);
  kind->show_all();
}

// Shows quantity times unit price, so 3 at 150 gives 450, and hides the label when there is no
// price.
void RequestLineSheet::refreshPrice() {
  if (line_.estimatedUnitPrice) {
    priceHelp_.set_text(tr("supLineTotal", language_) + " " + formatDzd(line_.quantity * *line_.estimatedUnitPrice));
    priceHelp_.show();
  } else {
    priceHelp_.hide();
  }
}

void RequestLineSheet::save() {
  // Reads both entries once more, so the check below and the result use exactly what the sheet
  // shows.
  line_.description = description_.get_text();
  line_.unit = unit_.get_text();
  if (!line_.isValid()) {
    showSupplySnack(*this, tr("supLineInvalid", language_), true);
    return;
  }
  // Reached with a valid line only; an invalid one leaves the sheet open for correction. Without a
  // layer there is nothing to close and the line is not handed on.
  if (layer_) layer_->close(line_);
}

fw::Task<std::optional<RequestDraftLine>> editRequestLine(Gtk::Widget& context, fw::ProviderContainer& container,
                                                          std::optional<RequestDraftLine> line,
                                                          std::string department) {
  auto* host = fw::ui::WindowHost::of(context);
  // Thrown inside the coroutine, so the caller meets it when awaiting the task.
  if (!host) throw std::logic_error("editRequestLine: the opening widget is not inside a window host");
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The sheet is opened on an empty box first, because RequestLineSheet needs a pointer to the
  // sheet it will close.
  fw::ui::BottomSheet& sheet = host->openSheet(*content);
  content->pack_start(*Gtk::make_managed<RequestLineSheet>(container, line, std::move(department), &sheet),
                      Gtk::PACK_SHRINK);
  content->show_all();
  fw::Task<std::any> closing = modalClosed(sheet);
  const std::any value = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing when the value is of another type
  // or empty, so a sheet closed without a line yields nullopt, which the request form takes as no
  // change.
  if (const auto* saved = std::any_cast<RequestDraftLine>(&value)) co_return *saved;
  co_return std::nullopt;
}

}  // namespace app::supply
