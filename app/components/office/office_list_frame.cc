/*
 * Runs a list screen with search, filters, keyboard steps and a detail pane, all described by a
 * Setup. build() watches the providers and turns each load into row widgets, which showRows() then
 * shows or hides according to search_ and filterValues_. Searches, filters and selection changes
 * go through showRows() without a new load. selected_ drives both the row highlight and
 * showDetail(), while shownIds_ holds the visible order that step() walks. On a window that is not
 * wide, opening a row pushes a page instead of changing the selection.
 */
#include "components/office/office_list_frame.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/viewport.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/app_bar.h>
#include <ui/chip.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include <algorithm>
#include <set>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/office/draft_queue_banner.h"
#include "components/office/office_create_action.h"
#include "components/office/office_shortcuts.h"
#include "components/office/office_width.h"
#include "components/ops_app_bar.h"
#include "components/supply/supply_views.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/route_opening.h"

namespace app::office {

namespace {

constexpr const char* kLogPrefix = "office list: ";
constexpr const char* kNoLabel = "—";

// Goes through ustring so that letters outside ASCII are lowered too, which std::tolower on single
// bytes would not do for UTF-8.
std::string lowered(const std::string& text) { return Glib::ustring(text).lowercase().raw(); }

}  // namespace

std::string officeJoined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    // Empty parts are skipped before the separator is added, so "A", "" and "B" give "A · B" with
    // no doubled or leading dot.
    if (part.empty()) continue;
    if (!text.empty()) text += " · ";
    text += part;
  }
  return text;
}

std::string officeQuery(const std::string& search) { return lowered(fw::trimmedText(search)); }

// A row must match every filter with a non-empty value, and then the query in at least one
// searched field. The results keep the order of the rows and point into the given vector, so they
// must not be used after it changes.
std::vector<const OfficeListRow*> officeFilterRows(const std::vector<OfficeListRow>& rows, const std::string& search,
                                                   const std::map<std::string, std::string>& filters) {
  const std::string query = officeQuery(search);
  std::vector<const OfficeListRow*> kept;
  for (const OfficeListRow& row : rows) {
    bool passes = true;
    for (const auto& [key, value] : filters) {
      if (value.empty()) continue;
      // A value set takes precedence over a single value under the same key: a row whose set lacks
      // the wanted value is dropped even if its single value would match.
      if (const auto set = row.valueSets.find(key); set != row.valueSets.end()) {
        if (std::find(set->second.begin(), set->second.end(), value) != set->second.end()) continue;
        passes = false;
        break;
      }
      const auto found = row.values.find(key);
      // A row that has no value at all for an active filter fails it.
      if (found == row.values.end() || found->second != value) {
        passes = false;
        break;
      }
    }
    if (!passes) continue;
    // With an empty query, the result of the filters stands. Otherwise absent fields are passed
    // over, and a row with no searched text is dropped.
    if (!query.empty())
      passes = std::any_of(row.searched.begin(), row.searched.end(), [&](const std::optional<std::string>& field) {
        return field && lowered(*field).find(query) != std::string::npos;
      });
    if (passes) kept.push_back(&row);
  }
  return kept;
}

std::optional<std::string> officeStep(const std::vector<std::string>& ids, const std::optional<std::string>& selected,
                                      int delta) {
  if (ids.empty()) return std::nullopt;
  // No selection, or one that is not in the list, counts as -1. A step of +1 then gives index 0,
  // and a step of -1 gives -2, which is clamped to 0. At the ends the selection stays put instead
  // of wrapping.
  int current = -1;
  if (selected) {
    const auto found = std::find(ids.begin(), ids.end(), *selected);
    if (found != ids.end()) current = static_cast<int>(found - ids.begin());
  }
  const int last = static_cast<int>(ids.size()) - 1;
  return ids[static_cast<std::size_t>(std::clamp(current + delta, 0, last))];
}

// Lists each distinct value once, in order of first appearance, after the entry for all. Rows with
// s1 "North", s2 without a label and s1 "North Ltd" give all, s1 "North Ltd", s2 "—": a repeated
// value keeps its place but takes the later label.
std::vector<std::pair<std::string, std::string>> officeRowOptions(const std::vector<OfficeListRow>& rows,
                                                                  const std::string& key, const std::string& allLabel,
                                                                  const std::string& chosen,
                                                                  std::map<std::string, std::string>& known) {
  std::vector<std::pair<std::string, std::string>> options{{"", allLabel}};
  std::map<std::string, std::size_t> place;
  for (const OfficeListRow& row : rows) {
    const auto value = row.values.find(key);
    if (value == row.values.end() || value->second.empty()) continue;
    const auto label = row.labels.find(key);
    const std::string text = label == row.labels.end() || label->second.empty() ? kNoLabel : label->second;
    // Labels are remembered across calls, so a chosen value can still be named when a later load
    // has no row for it.
    known[value->second] = text;
    if (const auto at = place.find(value->second); at != place.end()) {
      options[at->second].second = text;
    } else {
      place.emplace(value->second, options.size());
      options.emplace_back(value->second, text);
    }
  }
  // Keeps the active choice in the list even when no row carries it; otherwise the drop-down could
  // not show the filter that is still being applied.
  if (!chosen.empty() && !place.count(chosen)) {
    const auto label = known.find(chosen);
    options.emplace_back(chosen, label == known.end() ? kNoLabel : label->second);
  }
  return options;
}

OfficeListFrame::OfficeListFrame(fw::ProviderContainer& container, fw::Router& router, Setup setup,
                                 std::optional<std::string> routeId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      setup_(std::move(setup)),
      language_(container.read(localeProvider)),
      selected_(routeId),
      routeId_(std::move(routeId)),
      ref_(container, [this] { build(); }) {
  set_name(setup_.name);

  auto& refresh = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::refreshCw, tr("offRefresh", language_));
  refresh.set_name(setup_.name + "-refresh");
  refresh.signal_clicked().connect([this] { this->refresh(); });
  OpsAppBarParts parts;
  parts.backTooltip = tr("routeBack", language_);
  // The create action is offered when allowed at opening; Ctrl+N binds it only then.
  bool mayCreate = false;
  if (setup_.create) {
    // The check runs once against a temporary ref whose callback does nothing, so a later change
    // in what it read does not add or remove the create buttons.
    fw::WidgetRef probe(container_, [] {});
    mayCreate = !setup_.create->allowed || setup_.create->allowed(probe);
  }
  if (mayCreate) {
    barCreate_ = Gtk::make_managed<OfficeAppBarAction>(setup_.create->glyph, tr(setup_.create->barLabelKey, language_),
                                                       setup_.create->run);
    parts.actions.push_back(barCreate_);
  }
  parts.actions.push_back(&refresh);
  bar_ = &opsAppBar(setup_.name + "-bar", tr(setup_.titleKey, language_), parts);
  // Opened from a tile or straight by its route, the list always offers a way back.
  bar_->showBack(offersBackStep(container_, router_));
  bar_->signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(*bar_, Gtk::PACK_SHRINK);

  cached_ = Gtk::make_managed<CachedBanner>(language_, container_.read(orgTimezoneProvider), std::nullopt);
  banners_.pack_start(*cached_, Gtk::PACK_SHRINK);
  if (setup_.draftsKind)
    banners_.pack_start(*Gtk::make_managed<DraftQueueBanner>(container_, *setup_.draftsKind, setup_.correctDraft),
                        Gtk::PACK_SHRINK);

  if (mayCreate) {
    listCreate_ = Gtk::make_managed<OfficeMainButton>(setup_.create->glyph, tr(setup_.create->listLabelKey, language_),
                                                      setup_.create->run);
    listPane_.pack_start(*listCreate_, Gtk::PACK_SHRINK);
  }
  std::vector<Gtk::Widget*> filters;
  for (const Filter& filter : setup_.filters) {
    // The starting values are stored here before any load, so the first showRows() already filters
    // by them.
    filterValues_[filter.key] = filter.initial;
    std::vector<std::string> labels;
    int selected = 0;
    for (std::size_t i = 0; i < filter.options.size(); ++i) {
      labels.push_back(filter.options[i].second);
      if (filter.options[i].first == filter.initial) selected = static_cast<int>(i);
    }
    // These options are replaced as rows arrive, so they are kept apart from the Setup and must
    // stay in step with the drop-down's items: the callback gets only an index.
    if (filter.fromRows) rowFilterOptions_[filter.key] = filter.options;
    auto& box = *Gtk::make_managed<OfficeFilterBox>(setup_.name + "-" + filter.key, labels, selected,
                                                    [this, key = filter.key](int index) {
                                                      // Set while code, not the user, changes the
                                                      // drop-down, so that those changes do not come back
                                                      // as choices.
                                                      if (refilling_) return;
                                                      const std::vector<Option>& options = optionsOf(key);
                                                      if (index < 0 || index >= static_cast<int>(options.size()))
                                                        return;
                                                      setFilter(key, options[static_cast<std::size_t>(index)].first);
                                                    });
    filterBoxes_[filter.key] = &box;
    filters.push_back(&box);
  }
  for (const Chip& offered : setup_.chips) {
    // A chip shares the filter map, with "1" for on and an empty value for off. When on, it
    // therefore keeps only rows whose value or value set under its key holds "1".
    filterValues_[offered.key] = offered.initial ? "1" : "";
    auto& chip = *Gtk::make_managed<fw::ui::Chip>(offered.label);
    chip.set_name(setup_.name + "-" + offered.key);
    chip.setSelected(offered.initial);
    chip.signal_toggled().connect([this, key = offered.key, &chip] {
      if (!refilling_) setFilter(key, chip.selected() ? "1" : "");
    });
    filterChips_[offered.key] = &chip;
    filters.push_back(&chip);
  }
  toolbar_ = Gtk::make_managed<OfficeToolbar>(
      language_, setup_.searchHintKey, [this](const std::string& text) { setSearch(text); }, filters);
  listPane_.pack_start(*toolbar_, Gtk::PACK_SHRINK);
  if (setup_.summary) {
    summary_ = Gtk::make_managed<Gtk::Label>();
    summary_->set_name(setup_.name + "-summary");
    summary_->set_xalign(0);
    summary_->set_line_wrap(true);
    summary_->set_margin_start(16);
    summary_->set_margin_end(16);
    summary_->set_margin_bottom(6);
    applyFixedStyle(*summary_, "label { color: #6B7280; }");
    // Stays hidden through show_all_children() below, until showRows() has text for it.
    summary_->set_no_show_all(true);
    listPane_.pack_start(*summary_, Gtk::PACK_SHRINK);
  }
  listPane_.pack_start(rowsSlot_, Gtk::PACK_EXPAND_WIDGET);

  frame_ = Gtk::make_managed<OfficeMasterDetail>(language_, listPane_);
  auto& body = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body.pack_start(banners_, Gtk::PACK_SHRINK);
  body.pack_start(*frame_, Gtk::PACK_EXPAND_WIDGET);
  OfficeShortcuts::Actions actions;
  if (mayCreate && setup_.create->onCtrlN) actions.onNew = setup_.create->run;
  actions.onRefresh = [this] { this->refresh(); };
  actions.onClose = [this] { clearSelection(); };
  actions.onPrevious = [this] { step(-1); };
  actions.onNext = [this] { step(+1); };
  shortcuts_ = Gtk::make_managed<OfficeShortcuts>(body, &toolbar_->searchField(), std::move(actions));
  pack_start(*shortcuts_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // build() uses the banner, summary, filter boxes and slot, so this call has to come after they
  // are made. showDetail() follows to open the item named by the route, which selected_ already
  // holds.
  ref_.rebuild();
  showDetail();
}

// Clears the flag first, for an idle callback from on_map() that may still be queued when the
// frame goes.
OfficeListFrame::~OfficeListFrame() {
  *alive_ = false;
  rowsSlot_.clear();  // the rows' view goes with its own reference, not with the slot
}

void OfficeListFrame::on_map() {
  Gtk::Box::on_map();
  if (!routeId_ || routePushed_) return;
  // Set before the callback is queued, so mapping the list again, for example on return from the
  // detail page, does not push that page a second time.
  routePushed_ = true;
  // after the first frame, once the window's width is known
  std::weak_ptr<bool> alive = alive_;
  Glib::signal_idle().connect_once([this, alive] {
    if (alive.expired() || !*alive.lock() || !get_mapped()) return;
    // On a wide window the constructor has already put the routed item in the detail pane, so no
    // page is needed.
    if (isOfficeWide(*this)) return;
    const std::string id = *routeId_;
    pushOfficeDetail(router_, "", [pane = setup_.pane, id] { return pane(id); });
  });
}

// Chooses between the error view, the loading view and the rows. Each path that drops the rows
// also empties the row widgets, shownIds_ and the summary, so that keyboard steps cannot select an
// item that is no longer listed.
void OfficeListFrame::build() {
  language_ = ref_.watch(localeProvider);
  const std::optional<std::string> org = ref_.watch(effectiveOrgIdProvider);
  Loaded loaded = setup_.watchRows(ref_, language_);
  // While a load is running without rows, the banner keeps its earlier state instead of
  // flickering.
  if (loaded.rows || !loaded.loading) cached_->setCachedAt(loaded.rows ? loaded.cachedAt : std::nullopt);
  // An error reported during a reload is left until the loading ends; after that it replaces the
  // list even if rows came with it.
  if (loaded.error && !loaded.loading) {
    fw::logFailure(kLogPrefix, setup_.name + " did not load", loaded.error);
    rows_.reset();
    makeRowViews();
    shownIds_.clear();
    if (summary_) summary_->hide();
    rowsSlot_.display(*Gtk::make_managed<supply::SupplyErrorView>(language_, loaded.error, [this] { refresh(); }));
    return;
  }
  // a reload for another organisation shows the loading view; a refresh keeps the rows,
  // also when the reloading list has dropped them
  const bool otherOrg = rowsOrg_.has_value() && *rowsOrg_ != org;
  if (loaded.loading && !otherOrg && !loaded.rows && rows_) return;
  // Rows that arrive while another organisation is still loading are not shown, since they may
  // belong to the previous one.
  if (!loaded.rows || (loaded.loading && otherOrg)) {
    rows_.reset();
    makeRowViews();
    shownIds_.clear();
    if (summary_) summary_->hide();
    rowsSlot_.display(*Gtk::make_managed<LiveLoading>(container_));
    return;
  }
  // Recorded only once loading has ended. Recording it earlier would make the previous
  // organisation's rows pass for the new one's on the next build.
  if (!loaded.loading) rowsOrg_ = org;
  rows_ = std::move(loaded.rows);
  // The widgets must be made before showRows(), which walks them side by side with the ids it
  // keeps.
  makeRowViews();
  refillRowFilters();
  showRows();
}

// Rebuilds the drop-downs whose options come from the rows; rows_ must hold a value here. The
// first configured option supplies the label for all.
void OfficeListFrame::refillRowFilters() {
  for (const Filter& filter : setup_.filters) {
    if (!filter.fromRows) continue;
    const std::string allLabel = filter.options.empty() ? "" : filter.options.front().second;
    auto options = officeRowOptions(*rows_, filter.key, allLabel, filterValues_[filter.key], knownLabels_[filter.key]);
    // Unchanged options leave the drop-down alone, so a refresh that brings the same values does
    // not clear and refill it.
    if (options == rowFilterOptions_[filter.key]) continue;
    rowFilterOptions_[filter.key] = options;
    Gtk::ComboBoxText& combo = filterBoxes_[filter.key]->combo();
    // Clearing and refilling emits change signals; without the flag they would reach setFilter()
    // and could overwrite the user's choice.
    refilling_ = true;
    combo.remove_all();
    // Index 0 is the entry for all, which also matches an empty filter value. A non-empty choice
    // is found further down, since officeRowOptions() keeps it listed.
    int active = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
      combo.append(options[i].second);
      if (options[i].first == filterValues_[filter.key]) active = static_cast<int>(i);
    }
    combo.set_active(active);
    refilling_ = false;
  }
}

void OfficeListFrame::makeRowViews() {
  // The buttons are plain pointers into the old view, so they are forgotten before that view is
  // let go.
  rowButtons_.clear();
  rowsView_ = nullptr;
  if (!rows_) return;
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column.set_name(setup_.name + "-rows");
  for (const OfficeListRow& row : *rows_) {
    Gtk::Widget& button = rowWidget(row);
    column.pack_start(button, Gtk::PACK_SHRINK);
    rowButtons_.emplace_back(row.id, &button);
  }
  auto& scroll = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll.add(column);
  scroll.show_all();
  // kept off the slot while an empty text or another view shows
  scroll.reference();
  // The deleter gives back the extra reference, so the view outlives its removal from the slot and
  // is released once rowsView_ is reset or replaced.
  rowsView_ =
      std::shared_ptr<Gtk::ScrolledWindow>(&scroll, [](Gtk::ScrolledWindow* view) { fw::ui::releaseHold(*view); });
}

// Applies the current search, filters and selection to the existing widgets. It does nothing
// before the first load or after a failed one, when rows_ is empty.
void OfficeListFrame::showRows() {
  if (!rows_) return;
  const auto kept = officeFilterRows(*rows_, search_, filterValues_);
  shownIds_.clear();
  for (const OfficeListRow* row : kept) shownIds_.push_back(row->id);
  if (summary_) {
    summary_->set_text(setup_.summary(shownIds_));
    summary_->show();
  }
  if (kept.empty()) {
    auto& empty = *Gtk::make_managed<supply::SupplyEmpty>(language_, setup_.emptyKey);
    empty.set_name(setup_.name + "-empty");
    return rowsSlot_.display(empty);
  }
  // the rows are made once per load; a search or a filter only shows and hides them
  std::size_t next = 0;
  for (const auto& [id, button] : rowButtons_) {
    // The kept ids are in the same order as the buttons, so one pass is enough. With rows a, b, c
    // and a, c kept, a matches and moves on to c, b does not match and is hidden, then c matches.
    const bool shown = next < shownIds_.size() && shownIds_[next] == id;
    if (shown) ++next;
    button->set_visible(shown);
    auto context = button->get_style_context();
    if (selected_ && *selected_ == id)
      context->add_class("office-row-selected");
    else
      context->remove_class("office-row-selected");
  }
  // The view is put back only if something else has taken its place; while it is already in the
  // slot, a search leaves it there.
  if (rowsView_ && rowsView_->get_parent() != &rowsSlot_) {
    rowsSlot_.clear();
    rowsSlot_.pack_start(*rowsView_, Gtk::PACK_EXPAND_WIDGET);
    rowsView_->show();
  }
}

Gtk::Widget& OfficeListFrame::rowWidget(const OfficeListRow& row) {
  // one style for every row of every list, parsed once
  static const Glib::RefPtr<Gtk::CssProvider> style = [] {
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(
        "button.office-row { border-radius: 0; padding: 10px 14px; border-bottom: 1px solid #E5E7EB; }"
        "button.office-row.office-row-selected { background: rgba(15,118,110,0.14); border-bottom-color: #0F766E; }");
    return provider;
  }();
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(setup_.name + "-row-" + row.id);
  button.set_relief(Gtk::RELIEF_NONE);
  // In GTK 3 a provider added to one widget's style context does not reach other widgets, so each
  // button is given the shared provider.
  button.get_style_context()->add_provider(style, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
  button.get_style_context()->add_class("office-row");
  if (Gtk::Widget* body = row.body ? row.body() : nullptr) button.add(*body);
  // The id and title are copied, because the rows are replaced by the next load.
  button.signal_clicked().connect([this, id = row.id, title = row.pageTitle] { open(id, title); });
  return button;
}

void OfficeListFrame::showDetail() {
  // Compares with the item already shown, so selecting the same one again does not rebuild its
  // pane and lose what the pane holds.
  if (detailId_ == selected_) return;
  detailId_ = selected_;
  frame_->setDetail(selected_ && setup_.pane ? setup_.pane(*selected_) : nullptr);
}

// The wide path refreshes the pane and then the row highlight. The other path leaves selected_
// alone and gives the page its own copies of the pane factory and id.
void OfficeListFrame::open(const std::string& id, const std::string& title) {
  if (isOfficeWide(*this)) {
    selected_ = id;
    showDetail();
    showRows();
    return;
  }
  pushOfficeDetail(router_, title, [pane = setup_.pane, id] { return pane(id); });
}

void OfficeListFrame::step(int delta) {
  // Walks only the visible rows. If the selected row has been filtered out, a step in either
  // direction lands on the first visible one.
  const auto next = officeStep(shownIds_, selected_, delta);
  if (!next) return;
  selected_ = next;
  showDetail();
  showRows();
}

void OfficeListFrame::clearSelection() {
  if (!selected_) return;
  selected_.reset();
  showDetail();
  showRows();
}

void OfficeListFrame::refresh() {
  if (setup_.refresh) setup_.refresh(selected_);
}

void OfficeListFrame::setSearch(const std::string& text) {
  // Also ends the round trip when the set_text() below reports the same text back, since search_
  // has been updated by then.
  if (text == search_) return;
  search_ = text;
  if (toolbar_->searchField().get_text().raw() != text) toolbar_->searchField().set_text(text);
  showRows();
}

const std::vector<OfficeListFrame::Option>& OfficeListFrame::optionsOf(const std::string& key) const {
  // The options made from rows come first, because after a refill the drop-down's indexes count in
  // that list and not in the configured one. An unknown key gives an empty list.
  if (const auto found = rowFilterOptions_.find(key); found != rowFilterOptions_.end()) return found->second;
  for (const Filter& filter : setup_.filters)
    if (filter.key == key) return filter.options;
  static const std::vector<Option> none;
  return none;
}

void OfficeListFrame::setFilter(const std::string& key, const std::string& value) {
  if (filterValues_[key] == value) return;
  filterValues_[key] = value;
  if (rows_) refillRowFilters();
  if (const auto chip = filterChips_.find(key);
      chip != filterChips_.end() && chip->second->get_active() != (value == "1")) {
    // The chip is changed only when it disagrees with the value, and under the flag, so its
    // toggled signal does not call back into this method.
    refilling_ = true;
    chip->second->set_active(value == "1");
    refilling_ = false;
  }
  // the drop-down shows the value also when it was set from elsewhere
  if (const auto box = filterBoxes_.find(key); box != filterBoxes_.end()) {
    const std::vector<Option>& options = optionsOf(key);
    for (std::size_t i = 0; i < options.size(); ++i)
      if (options[i].first == value && box->second->combo().get_active_row_number() != static_cast<int>(i)) {
        refilling_ = true;
        box->second->combo().set_active(static_cast<int>(i));
        refilling_ = false;
      }
  }
  showRows();
}

}  // namespace app::office
