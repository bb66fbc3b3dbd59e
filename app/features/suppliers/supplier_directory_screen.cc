/*
 * Runs a searchable, filtered supplier list against the directory API and draws it with GTK
 * widgets. Search text and filters are kept in members; load numbers each request, fixes its query
 * and starts the coroutine loading. The answer fills rows_, kpis_, categories_ and savedAt_, after
 * which ref_.rebuild() redraws everything through build or, for a further page, appendRows extends
 * the list in place. The show methods draw from those members, so state has to be set before they
 * are called. syncing_ keeps the screen's own changes to its controls from being taken for the
 * user's.
 */
#include "features/suppliers/supplier_directory_screen.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/route_pattern.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>

#include <algorithm>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/avatar_identity.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/supply/refresh_list.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "components/supply/supply_views.h"
#include "data/orgs/org_providers.h"
#include "data/suppliers/directory_texts.h"
#include "data/suppliers/supplier_360_view.h"
#include "data/suppliers/supplier_directory_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "features/suppliers/directory_ui.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app::suppliers {

namespace {

constexpr const char* kLogPrefix = "supplier directory: ";
constexpr int kMaxWidth = 1240;
// Compared with the width left inside the side margins, not with the width of the window.
constexpr int kKpiRowFrom = 720;
constexpr const char* kAllCategories = "all";
constexpr const char* kAnyStatus = "any";
constexpr const char* kSep = " \u00B7 ";

// Puts the separator before each part but the first: {"A", "B", "C"} gives "A · B · C", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : kSep) + part;
  return text;
}

}  // namespace

// language_ is still empty while the members are initialised, so their texts come from a direct
// read of the locale; build later sets them again in the watched language. ref_ and width_ are
// declared after the controls because their callbacks use them.
SupplierDirectoryScreen::SupplierDirectoryScreen(fw::ProviderContainer& container, fw::Router& router,
                                                 OneShotTimers timers)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      timers_(std::move(timers)),
      bar_("supplier-directory-bar", tr("supDirTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      refresh_(fw::ui::lucide::refreshCw, tr("supDirRefresh", container.read(localeProvider))),
      banner_(container.read(localeProvider), container.read(orgTimezoneProvider), std::nullopt),
      search_("supplier-directory-search", ""),
      clear_(fw::ui::lucide::x, tr("supDirClear", container.read(localeProvider))),
      mode_("supplier-directory-mode"),
      category_("supplier-directory-category", ""),
      status_box_("supplier-directory-status", ""),
      preferred_chip_(tr("supDirPreferredOnly", container.read(localeProvider)), fw::ui::lucide::star),
      ref_(container, [this] { build(); }),
      width_(*this, [this](int width) { placeColumn(width); }) {
  set_name("supplier-directory");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  refresh_.set_name("supplier-directory-refresh");
  refresh_.signal_clicked().connect([this] { load(false); });
  bar_.addAction(refresh_);

  search_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_FREE_FORM);
  search_.entry().set_icon_from_icon_name("edit-find-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signalChanged().connect([this] { onTyped(); });
  clear_.set_name("supplier-directory-clear");
  clear_.set_valign(Gtk::ALIGN_CENTER);
  clear_.signal_clicked().connect([this] { clearSearch(); });
  searchRow_.pack_start(search_, Gtk::PACK_EXPAND_WIDGET);
  searchRow_.pack_start(clear_, Gtk::PACK_SHRINK);

  mode_.addOption("supplier-directory-mode-items", tr("supDirModeItems", container.read(localeProvider)));
  mode_.addOption("supplier-directory-mode-names", tr("supDirModeNames", container.read(localeProvider)));
  // Matches the initial whoSells_ == false. It is selected before the handler is connected, so
  // setWhoSells does not run during construction.
  mode_.select(1);
  mode_.signalSelected().connect([this](int index) { setWhoSells(index == 0); });
  category_.signalChanged().connect([this] {
    // showFilters refills this drop-down on every build; without the check, that could pass for a
    // choice by the user and start another load.
    if (syncing_) return;
    const std::string chosen = category_.selected();
    setCategory(chosen == kAllCategories ? std::string() : chosen);
  });
  status_box_.signalChanged().connect([this] {
    if (syncing_) return;
    const std::string chosen = status_box_.selected();
    setStatus(chosen == kAnyStatus ? std::string() : chosen);
  });
  preferred_chip_.set_name("supplier-directory-preferred");
  preferred_chip_.signal_toggled().connect([this] {
    if (!syncing_) setPreferred(preferred_chip_.selected());
  });
  filterLine_.set_selection_mode(Gtk::SELECTION_NONE);
  filterLine_.set_column_spacing(8);
  filterLine_.set_row_spacing(8);
  filterLine_.set_homogeneous(false);
  // One place for each of the four controls: they share a line when there is room and wrap when
  // there is not.
  filterLine_.set_max_children_per_line(4);
  for (Gtk::Widget* control : std::initializer_list<Gtk::Widget*>{&mode_, &category_, &status_box_, &preferred_chip_})
    filterLine_.add(*control);
  filterCard_.get_style_context()->add_class("card");
  applyFixedStyle(filterCard_, "box { padding: 12px; border-radius: 12px; }");
  filterCard_.pack_start(searchRow_, Gtk::PACK_SHRINK);
  filterCard_.pack_start(filterLine_, Gtk::PACK_SHRINK);

  column_.set_margin_top(8);
  column_.pack_start(banner_, Gtk::PACK_SHRINK);
  column_.pack_start(kpis_slot_, Gtk::PACK_SHRINK);
  column_.pack_start(filterCard_, Gtk::PACK_SHRINK);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(column_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  app::supply::refreshOnF5(*this, [this] { load(false); });
  // This also reveals clear_, although nothing has been searched yet. The load(false) below
  // reaches showBody, which hides it again while applied_ is empty.
  show_all_children();
  banner_.setCachedAt(std::nullopt);
  ref_.rebuild();
  load(false);
}

// The timer's callback captures this, so a pending search is dropped before any member goes.
SupplierDirectoryScreen::~SupplierDirectoryScreen() { debounce_ = {}; }

// Fills exactly one of the two search fields, depending on the mode, so the same text is matched
// either against what suppliers sell or against the suppliers themselves. It uses applied_, not
// the text in the entry, which may still be waiting for the debounce.
DirectoryQuery SupplierDirectoryScreen::query(int offset) const {
  DirectoryQuery q;
  if (whoSells_)
    q.itemQuery = applied_;
  else
    q.q = applied_;
  q.categoryId = categoryId_;
  q.status = status_;
  q.preferred = preferred_;
  q.limit = kPageSize;
  q.offset = offset;
  return q;
}

void SupplierDirectoryScreen::onTyped() {
  if (syncing_) return;
  // Each key replaces the previous timer, so only the last one of a burst fires. The text is read
  // when it fires, not when the key is pressed.
  debounce_ = timers_(kDebounce, [this] {
    applied_ = fw::trimmedText(search_.text().raw());
    load(false);
  });
}

void SupplierDirectoryScreen::clearSearch() {
  // Emptying the entry would otherwise reach onTyped and start a timer, giving a second load 350
  // ms after the one below.
  syncing_ = true;
  search_.setText("");
  syncing_ = false;
  // Drops a search typed just before the clear; its timer would load the same unfiltered page
  // again.
  debounce_ = {};
  applied_.clear();
  load(false);
}

// Switches the mode and the hint but loads nothing itself: whoSells_ takes effect in the next
// query that is built, for instance after the next key.
void SupplierDirectoryScreen::setWhoSells(bool whoSells) {
  whoSells_ = whoSells;
  syncing_ = true;
  mode_.select(whoSells ? 0 : 1);
  syncing_ = false;
  search_.setHint(tr(whoSells ? "supDirWhoSellsHint" : "supDirSearchHint", language_));
}

void SupplierDirectoryScreen::setCategory(std::string categoryId) {
  categoryId_ = std::move(categoryId);
  load(false);
}

void SupplierDirectoryScreen::setStatus(std::string status) {
  status_ = std::move(status);
  load(false);
}

void SupplierDirectoryScreen::setPreferred(bool preferred) {
  preferred_ = preferred;
  load(false);
}

void SupplierDirectoryScreen::loadMore() {
  // A further page needs a settled list, because its offset is the number of rows held. While a
  // first page is loading those rows are about to be replaced, and a second request at the same
  // offset would ask for the same page twice.
  if (loadingMore_ || loading_ || !hasMore_) return;
  loadingMore_ = true;
  // Redraws the footer at once, so the button turns insensitive and shows its spinner before the
  // request starts.
  showFooter(language_);
  load(true);
}

void SupplierDirectoryScreen::load(bool more) {
  // Both kinds of load take a new number, which makes any answer still on its way stale.
  const std::uint64_t generation = ++generation_;
  if (!more) {
    loading_ = true;
    // A further page still under way is now stale and returns before it can clear this flag
    // itself; left set, it would block loadMore.
    loadingMore_ = false;
  }
  // With 50 rows held, the next page starts at offset 50; a reload starts at 0. rows_ is kept
  // during a reload and replaced only when the answer arrives.
  const DirectoryQuery q = query(more ? static_cast<int>(rows_.size()) : 0);
  if (!more) showBody(language_);
  fw::spawn(loading(this, more, generation, q), kLogPrefix);
}

// Static, with the query taken by value: the coroutine may outlive both the call to load and the
// screen, so it has to own what it uses after the await. Nothing may be read through self after
// the await until alive has been checked.
fw::Task<void> SupplierDirectoryScreen::loading(SupplierDirectoryScreen* self, bool more, std::uint64_t generation,
                                                DirectoryQuery query) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  std::shared_ptr<SupplierDirectoryApi> api = self->container_.read(supplierDirectoryApiProvider);
  std::optional<Cached<DirectoryPage>> answer;
  std::exception_ptr failure;
  // The failure is stored rather than handled in the catch, so that it passes the same staleness
  // check as an answer: a superseded request that fails must not replace newer rows with an error.
  try {
    answer = co_await api->directory(query);
  } catch (...) {
    failure = std::current_exception();
  }
  // alive comes first because reading generation_ needs a living screen. Example: request 4 is
  // slow and a new search starts request 5; when 4 answers, 4 != 5 and it is dropped.
  if (!alive || generation != self->generation_) co_return;
  if (failure) {
    fw::logFailure(kLogPrefix, "the directory did not load", failure);
    // This holds for a failed further page too: rows_ stays filled, but showBody tests error_
    // first and shows the error in place of the list.
    self->error_ = failure;
  } else if (more && answer->cachedAt) {
    // The saved copy is some page of these filters: adding it would repeat or skip rows.
    self->loadingMore_ = false;
    // hasMore_ is unchanged, so the footer gets its button back and the user can try again.
    self->showFooter(self->language_);
    app::supply::showSupplySnack(*self, tr("supErrOffline", self->language_), true);
    co_return;
  } else {
    // The only place where the error is cleared, so during a retry the error view stays up until
    // an answer arrives.
    self->error_ = nullptr;
    self->savedAt_ = answer->cachedAt;
    self->categories_ = answer->data.categories;
    self->kpis_ = answer->data.kpis;
    std::vector<DirectorySupplier>& page = answer->data.suppliers;
    // A full page is taken to mean that more may follow. 120 suppliers come as 50, 50 and 20, and
    // the 20 ends the list; 100 come as 50, 50 and then an empty page, which ends it.
    self->hasMore_ = static_cast<int>(page.size()) >= kPageSize;
    if (more) {
      // Taken before the insert, so that it is the index of the first new row: 50 when the second
      // page arrives.
      const std::size_t from = self->rows_.size();
      self->rows_.insert(self->rows_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
      self->loadingMore_ = false;
      self->banner_.setCachedAt(self->savedAt_);
      self->showKpis(self->language_);
      self->appendRows(from);
      // Returns before the rebuild below, which would make a new list widget and lose the scroll
      // position.
      co_return;
    }
    self->rows_ = std::move(page);
  }
  self->loading_ = false;
  self->loadingMore_ = false;
  self->ref_.rebuild();
}

// Runs through ref_. Watching the locale makes a change of language run it again; language_ keeps
// the result for the callbacks that draw outside a build. It redraws from the members and sends no
// request.
void SupplierDirectoryScreen::build() {
  language_ = ref_.watch(localeProvider);
  bar_.setTitle(tr("supDirTitle", language_));
  refresh_.setTooltip(tr("supDirRefresh", language_));
  clear_.setTooltip(tr("supDirClear", language_));
  banner_.setCachedAt(savedAt_);
  showKpis(language_);
  showFilters(language_);
  showBody(language_);
}

void SupplierDirectoryScreen::placeColumn(int width) {
  // Keeps at least 16 px on each side and centres anything wider than the maximum: a width of 1400
  // gives margins of 80 and a column of 1240.
  const int side = std::max(16, (width - kMaxWidth) / 2);
  column_.set_margin_start(side);
  column_.set_margin_end(side);
  // The limit falls at a width of 752, where 752 - 32 = 720. kpiWide_ starts at -1, so the first
  // width always draws the strip, and later ones only when the limit is crossed.
  const int wide = width - 2 * side >= kKpiRowFrom ? 1 : 0;
  if (wide != kpiWide_) {
    kpiWide_ = wide;
    showKpis(language_);
  }
}

void SupplierDirectoryScreen::showKpis(const std::string& language) {
  auto& strip = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  strip.set_name("supplier-directory-kpis");
  // Before the first width is known, kpiWide_ is -1 and counts as wide.
  const bool inRow = kpiWide_ != 0;
  strip.set_homogeneous(inRow);
  const auto number = [](std::int64_t n) { return std::to_string(n); };
  const std::vector<std::tuple<const char*, const char*, std::string>> tiles{
      {"total", "supDirKpiTotal", number(kpis_.totalSuppliers)},
      {"active", "supDirKpiActive", number(kpis_.activeSuppliers)},
      {"spend", "supDirKpiSpend", dirMoney(kpis_.ytdSpend)},
      {"open-pos", "supDirKpiOpenPos", number(kpis_.openPos)},
      {"quotes", "supDirKpiQuotes", number(kpis_.pendingQuotes)}};
  for (const auto& [key, label, value] : tiles) {
    auto& tile = *Gtk::make_managed<DirKpiTile>(key, tr(label, language), value);
    // Five tiles of 150 with four gaps of 8 ask for at least 782 px, more than the narrow layout
    // ever has, so the band below scrolls sideways instead of squeezing them.
    if (!inRow) tile.set_size_request(150, -1);
    strip.pack_start(tile, inRow ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  }
  strip.show_all();
  if (inRow) return kpis_slot_.display(strip, false);
  auto& band = *Gtk::make_managed<Gtk::ScrolledWindow>();
  band.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  band.set_size_request(-1, 88);
  band.add(strip);
  band.show_all();
  kpis_slot_.display(band, false);
}

void SupplierDirectoryScreen::showFilters(const std::string& language) {
  // Everything down to the reset changes controls from code. A change signal from clearing a
  // drop-down would otherwise overwrite the chosen filter and start a load, whose answer would run
  // this method again.
  syncing_ = true;
  search_.setHint(tr(whoSells_ ? "supDirWhoSellsHint" : "supDirSearchHint", language));
  clear_.set_visible(!applied_.empty());
  mode_.select(whoSells_ ? 0 : 1);
  // The choices were added once in the constructor, so a new language only replaces the text of
  // their labels.
  for (const auto& [index, key] : {std::pair{0, "supDirModeItems"}, std::pair{1, "supDirModeNames"}})
    if (auto* label = dynamic_cast<Gtk::Label*>(mode_.choice(index).get_child())) label->set_text(tr(key, language));
  category_.clearOptions();
  category_.addOption(kAllCategories, tr("supDirAllCategories", language));
  bool listed = false;
  for (const SupplierCategory& category : categories_) {
    std::string text = category.localName(language);
    // A category without suppliers shows its bare name; one with 12 gets " (12)" after it.
    if (category.supplierCount >= 1) text += " (" + std::to_string(category.supplierCount) + ")";
    category_.addOption(category.id, text);
    listed = listed || category.id == categoryId_;
  }
  // A filter missing from the list still applies; the drop-down then says "All".
  category_.setSelected(listed && !categoryId_.empty() ? categoryId_ : kAllCategories);
  // Lets a long category name be cut off instead of widening the drop-down.
  if (auto* cell = dynamic_cast<Gtk::CellRendererText*>(category_.combo().get_first_cell()))
    cell->property_ellipsize() = Pango::ELLIPSIZE_END;
  status_box_.clearOptions();
  status_box_.addOption(kAnyStatus, tr("supDirAnyStatus", language));
  for (const char* status : {"ACTIVE", "PROSPECT", "BLOCKED"})
    status_box_.addOption(status, tr(std::string("supDirSt_") + status, language));
  status_box_.setSelected(status_.empty() ? kAnyStatus : status_);
  preferred_chip_.setLabel(tr("supDirPreferredOnly", language));
  preferred_chip_.setSelected(preferred_);
  syncing_ = false;
}

void SupplierDirectoryScreen::showBody(const std::string& language) {
  clear_.set_visible(!applied_.empty());
  const auto reload = [this] { load(false); };
  // Whatever is displayed next replaces the old list, so the pointers into it are dropped first.
  // They stay null for the error, loading and empty views, which is how showFooter and appendRows
  // know that there is no list.
  list_ = nullptr;
  footer_ = nullptr;
  // The order matters: an error hides rows that are still held, and loading hides the rows of the
  // previous query.
  if (error_) return body_.display(*Gtk::make_managed<app::supply::SupplyErrorView>(language, error_, reload));
  if (loading_) return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  if (rows_.empty()) {
    // Tells "nothing matches" from "there are no suppliers yet". The mode alone does not count as
    // a filter, since it has no effect without a search text.
    const bool filtered = !applied_.empty() || !categoryId_.empty() || !status_.empty() || preferred_;
    auto& empty = *Gtk::make_managed<app::supply::SupplyEmpty>(language, filtered ? "supDirNoMatch" : "supDirEmpty",
                                                               fw::ui::lucide::building2);
    reloadWhenPulled(empty, reload);
    empty.show_all();
    return body_.display(empty);
  }
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  const ContentPadding padding = centeredContentPadding(*this, 4, 24, kMaxWidth);
  list.set_margin_start(padding.left);
  list.set_margin_end(padding.right);
  list.set_margin_top(padding.top);
  list.set_margin_bottom(padding.bottom);
  for (const DirectorySupplier& supplier : rows_) list.pack_start(row(supplier, language), Gtk::PACK_SHRINK);
  // A slot of its own lets the button, the spinner and the closing gap replace one another without
  // touching the rows.
  auto& footerSlot = *Gtk::make_managed<ViewSlot>();
  list.pack_start(footerSlot, Gtk::PACK_SHRINK);
  // Set before showFooter, which does nothing while footer_ is null.
  list_ = &list;
  footer_ = &footerSlot;
  showFooter(language);
  list.show_all();
  body_.display(app::supply::refreshList("supplier-directory-list", list, reload));
}

// Builds one clickable row whose widget names derive from the supplier's id. The caller packs it
// and makes it visible.
Gtk::Widget& SupplierDirectoryScreen::row(const DirectorySupplier& supplier, const std::string& language) {
  const std::string name = "supplier-" + supplier.id;
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);

  auto& avatar = *Gtk::make_managed<Gtk::Label>(avatarLetter(supplier.name));
  avatar.set_name(name + "-avatar");
  avatar.set_size_request(40, 40);
  avatar.set_valign(Gtk::ALIGN_CENTER);
  const fw::ui::Color tint =
      fw::ui::Color::rgb(supplier.isActive ? app::supply::status_colors::teal : app::supply::status_colors::grey);
  applyFixedStyle(avatar, "label { font-weight: bold; border-radius: 999px; color: " + tint.css() +
                              "; background-color: " + tint.withAlpha(15).css() + "; }");
  line.pack_start(avatar, Gtk::PACK_SHRINK);

  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& title = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto& nameLabel = app::supply::clippedLabel(supplier.name, 1, "font-weight: bold;");
  title.pack_start(nameLabel, Gtk::PACK_SHRINK);
  // Only prospects and blocked suppliers get a pill; an active one is left unmarked.
  if (supplier.isProspect() || supplier.isBlocked())
    title.pack_start(*Gtk::make_managed<DirStatusPill>(language, supplier.status), Gtk::PACK_SHRINK);
  if (supplier.preferredItemCount > 0) {
    auto& star = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::star);
    star.set_name(name + "-star");
    star.setFilled(true);
    star.set_tooltip_text(tr("supDirPreferred", language));
    applyFixedStyle(star, "* { color: #D4AF37; font-size: 16px; }");
    title.pack_start(star, Gtk::PACK_SHRINK);
  }
  texts.pack_start(title, Gtk::PACK_SHRINK);

  std::vector<std::string> first;
  // Walks the three optional fields through pointers and keeps those that are set, so a missing
  // phone leaves no stray separator. When all three are missing, the line is left out altogether.
  for (const auto* part : {&supplier.code, &supplier.phone, &supplier.contactName})
    if (*part) first.push_back(**part);
  if (!first.empty()) {
    auto& label = app::supply::clippedLabel(joined(first), 1, "font-size: 13px;");
    label.set_name(name + "-line1");
    texts.pack_start(label, Gtk::PACK_SHRINK);
  }
  std::vector<std::string> second;
  const auto counted = [&language](const char* key, std::int64_t n) {
    return app::supply::trArgs(language, key, {{"n", app::supply::formatQty(static_cast<double>(n))}});
  };
  // Counts of zero are left out, which keeps the line short.
  if (supplier.catalogCount > 0) second.push_back(counted("supDirCatalogN", supplier.catalogCount));
  if (supplier.openOrders > 0) second.push_back(counted("supDirOpenPosN", supplier.openOrders));
  if (supplier.pendingQuotes > 0) second.push_back(counted("supDirQuotesN", supplier.pendingQuotes));
  if (supplier.lastPurchasedAt)
    second.push_back(tr("supDirLastBuy", language) + " " + dirDay(supplier.lastPurchasedAt));
  if (supplier.rating) second.push_back("\u2605 " + formatDecimal(*supplier.rating, 1, language));
  // Added unconditionally, so the second line is never empty and needs no check like that of the
  // first.
  second.push_back(dirMoney(supplier.ytdSpend));
  auto& secondLabel = app::supply::clippedLabel(joined(second), 1, "font-size: 12px; color: #6B7280;");
  secondLabel.set_name(name + "-line2");
  texts.pack_start(secondLabel, Gtk::PACK_SHRINK);
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  button.add(line);
  // Captures a copy of the supplier: rows_ may reallocate when a page is added or be replaced by a
  // reload, so a reference into it could dangle.
  button.signal_clicked().connect([this, supplier] { open(supplier); });
  return button;
}

void SupplierDirectoryScreen::showFooter(const std::string& language) {
  // Reached without a list too, for example when loadMore is called while the error view is
  // showing.
  if (!footer_) return;
  if (!hasMore_) {
    auto& gap = *Gtk::make_managed<Gtk::Box>();
    gap.set_size_request(-1, 12);
    gap.show();
    return footer_->display(gap, false);
  }
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("supplier-directory-more");
  button.set_halign(Gtk::ALIGN_CENTER);
  button.set_margin_top(8);
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (loadingMore_)
    content.pack_start(*Gtk::make_managed<fw::ui::LoadingSpinner>(16), Gtk::PACK_SHRINK);
  else
    content.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronDown), Gtk::PACK_SHRINK);
  content.pack_start(*Gtk::make_managed<Gtk::Label>(tr("supDirLoadMore", language)), Gtk::PACK_SHRINK);
  button.add(content);
  button.set_sensitive(!loadingMore_);
  button.signal_clicked().connect([this] { loadMore(); });
  button.show_all();
  footer_->display(button, false);
}

void SupplierDirectoryScreen::appendRows(std::size_t from) {
  // A failed load leaves hasMore_ as it was, so loadMore can succeed while the error view is up.
  // There is then no list to extend, and the rebuild draws all of rows_, the new page included.
  if (!list_ || !footer_) return ref_.rebuild();
  for (std::size_t i = from; i < rows_.size(); ++i) {
    Gtk::Widget& added = row(rows_[i], language_);
    list_->pack_start(added, Gtk::PACK_SHRINK);
    // The list's own show_all ran before these rows existed, so each one is shown separately.
    added.show_all();
  }
  // New rows are packed after the footer; position -1 moves it back to the end.
  list_->reorder_child(*footer_, -1);
  showFooter(language_);
}

void SupplierDirectoryScreen::open(const DirectorySupplier& supplier) {
  // An id that cannot form a route gives an empty string, and the click then does nothing.
  if (const std::string route = recordRoute("/supply/directory/", supplier.id); !route.empty()) router_.push(route);
}

}  // namespace app::suppliers
