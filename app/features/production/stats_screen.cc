/*
 * Shows the production statistics under a bar with tabs, a strip of periods and a strip of
 * filters. choice_, together with today's date, decides what is asked for: chips, dialogs and taps
 * in the rankings or on the map change it and rebuild, and build() derives the filter from it,
 * watches the provider of that filter and shows a spinner, a failure or the answer. The shown
 * members remember what is on display, so that a rebuild that brings nothing new leaves the pages
 * alone. The dialogs run as coroutines and must check their lifetime token after each wait before
 * they touch the screen.
 */
#include "features/production/stats_screen.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/date_range_picker.h>
#include <ui/icon.h>
#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/row_list.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <utility>
#include <vector>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/customer_search_sheet.h"
#include "components/day_picker_texts.h"
#include "components/day_span_sheet.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_format.h"
#include "data/provider_future.h"
#include "features/production/load_failed.h"
#include "features/production/production_tab.h"
#include "features/production/stats_map.h"
#include "features/production/stats_ranking.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "statistics: ";
constexpr int kChipLabelChars = 24;
constexpr char kPickChipCss[] =
    "box { border: 1px solid rgba(57,135,229,0.6); border-radius: 16px; background-color: rgba(57,135,229,0.10);"
    " padding: 0 2px 0 12px; }";

struct TabSpec {
  const char* key;
  char32_t glyph;
};

// The order must match the Tab values, because the constructor ties entry i to pages_[i] while
// showAnswer() fills the same pages by Tab.
constexpr std::array<TabSpec, 6> kTabs{{{"statTabProduction", fw::ui::lucide::activity},
                                        {"statTabCustomers", fw::ui::lucide::users},
                                        {"statTabSites", fw::ui::lucide::building2},
                                        {"statTabTrucks", fw::ui::lucide::truck},
                                        {"statTabDrivers", fw::ui::lucide::badge},
                                        {"statTabMap", fw::ui::lucide::map}}};

// The translation key of each pick's chip, in the order of the chips.
constexpr std::array<std::pair<StatsScreen::Slot, const char*>, 5> kPickKeys{
    {{StatsScreen::Slot::customer, "statCustomer"},
     {StatsScreen::Slot::mix, "statMix"},
     {StatsScreen::Slot::site, "statSite"},
     {StatsScreen::Slot::truck, "statTruck"},
     {StatsScreen::Slot::driver, "statDriver"}}};

// A strip that scrolls sideways only, as tall as what it holds.
void sidewaysStrip(Gtk::ScrolledWindow& strip, Gtk::Widget& content) {
  strip.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  strip.set_propagate_natural_height(true);
  strip.add(content);
}

// The button is managed, so the container it is packed into owns it. The caller connects the
// click.
Gtk::Button& actionChip(const std::string& name, const std::string& text, char32_t glyph) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.get_style_context()->add_class("chip");
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content.pack_start(*Gtk::make_managed<fw::ui::Icon>(glyph), Gtk::PACK_SHRINK);
  content.pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
  button.add(content);
  return button;
}

// A chip that shows a pick, its text cut with an ellipsis, with a delete button.
Gtk::Box& removableChip(const std::string& name, const std::string& text, std::function<void()> onDelete) {
  auto& chip = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  chip.set_name(name);
  applyFixedStyle(chip, kPickChipCss);
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name + "-text");
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  // The limit counts characters, not pixels. It keeps a long customer or site name from pushing
  // the delete button far along the strip.
  label.set_max_width_chars(kChipLabelChars);
  auto& remove = *Gtk::make_managed<Gtk::Button>();
  remove.set_name(name + "-delete");
  remove.set_relief(Gtk::RELIEF_NONE);
  remove.add(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::x));
  remove.signal_clicked().connect(std::move(onDelete));
  chip.pack_start(label, Gtk::PACK_SHRINK);
  chip.pack_start(remove, Gtk::PACK_SHRINK);
  return chip;
}

// Shows that something the user asked for could not be had, in the window's snack bar.
void tellFailure(Gtk::Widget& context, fw::ProviderContainer& container, const char* key) {
  // Without a window host around the widget the message is dropped silently.
  if (auto* host = fw::ui::WindowHost::of(context))
    host->snackBars().showMessage(tr(key, container.read(localeProvider)));
}

}  // namespace

StatsScreen::StatsScreen(fw::ProviderContainer& container, fw::Router& router, Today today)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      today_(today ? std::move(today) : Today([&container] { return orgTodayDate(container); })),
      bar_("stat-bar", tr("statTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("stat-screen");
  const std::string language = container.read(localeProvider);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  for (std::size_t i = 0; i < kTabs.size(); ++i)
    tabs_.addTab(std::string("stat-tab-") + kTabs[i].key, tr(kTabs[i].key, language), kTabs[i].glyph, pages_[i]);
  // The header is taken once all tabs exist and moves into the bar, while the pages stay with
  // tabs_ in the body. The tabs thus remain in view while the body shows the spinner or a failure.
  sidewaysStrip(tabStrip_, tabs_.takeHeader());
  tabStrip_.set_name("stat-tab-strip");
  bar_.setBottom(tabStrip_);

  periodRow_.set_margin_start(12);
  periodRow_.set_margin_end(12);
  periodRow_.set_margin_top(8);
  for (std::size_t i = 0; i < stats::kPeriods.size(); ++i) {
    const stats::Period period = stats::kPeriods[i];
    // The label starts empty because syncPeriodChips() writes it during the first rebuild.
    auto& chip = *Gtk::make_managed<fw::ui::Chip>("");
    chip.set_name("stat-period-" + std::string(stats::periodName(period)));
    chip.signal_toggled().connect([this, period] {
      // syncPeriodChips() sets the chips from code. Without this test, a toggle caused that way
      // would count as a pick and start another rebuild from within the first.
      if (syncing_) return;
      pickPeriod(period);
      // The chips follow the state: a custom range waits for the picker's answer.
      syncPeriodChips(container_.read(localeProvider));
    });
    periodRow_.pack_start(chip, Gtk::PACK_SHRINK);
    // Chip i belongs to stats::kPeriods[i]; syncPeriodChips() relies on the shared index.
    periodChips_[i] = &chip;
  }
  sidewaysStrip(periodStrip_, periodRow_);
  periodStrip_.set_name("stat-period-strip");
  filterRow_.set_margin_start(12);
  filterRow_.set_margin_end(12);
  filterRow_.set_margin_top(6);
  filterRow_.set_margin_bottom(6);
  sidewaysStrip(filterStrip_, filterRow_);
  filterStrip_.set_name("stat-filter-strip");

  spinner_.set_name("stat-loading");
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  // The body holds all three states as children from the start, and build() only switches between
  // them.
  body_.add(spinner_, "loading");
  body_.add(failure_, "failed");
  body_.add(tabs_, "answer");
  body_.set_vexpand(true);

  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(periodStrip_, Gtk::PACK_SHRINK);
  pack_start(filterStrip_, Gtk::PACK_SHRINK);
  pack_start(divider_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The first rebuild comes last, since build() uses the period chips and the children of body_.
  ref_.rebuild();
}

StatsScreen::~StatsScreen() = default;

Glib::Date StatsScreen::orgTodayDate(fw::ProviderContainer& container) {
  // The day is that of the organisation's time zone, not of the computer: at 23:30 UTC on 31
  // January, an organisation one hour ahead is already at 1 February.
  const std::chrono::year_month_day today = orgToday(container.read(orgTimezoneProvider));
  return Glib::Date(static_cast<Glib::Date::Day>(static_cast<unsigned>(today.day())),
                    static_cast<Glib::Date::Month>(static_cast<unsigned>(today.month())),
                    static_cast<Glib::Date::Year>(static_cast<int>(today.year())));
}

stats::DayRange StatsScreen::range() const { return stats::rangeOf(choice_.period, today_(), choice_.customRange); }

StatsFilter StatsScreen::filter() const { return stats::filterOf(choice_, today_()); }

StatsRanking* StatsScreen::ranking(Tab tab) const { return rankings_[static_cast<std::size_t>(tab)]; }

// Returns a reference into choice_, so setPick() and clearPick() write through it. The driver case
// leaves the switch for the final return, which gives every path a result and lets the compiler
// point out a slot that has no case.
std::optional<stats::StatsPick>& StatsScreen::pickOf(Slot slot) {
  switch (slot) {
    case Slot::customer:
      return choice_.customer;
    case Slot::mix:
      return choice_.mix;
    case Slot::site:
      return choice_.site;
    case Slot::truck:
      return choice_.truck;
    case Slot::driver:
      break;
  }
  return choice_.driver;
}

void StatsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("statTitle", language));
  // Both strips are renewed before the answer is looked at, so they match the choice even while it
  // loads or after it failed.
  syncPeriodChips(language);
  buildFilterRow(language);

  const StatsFilter current = filter();
  const auto answer = ref_.watch(statsProvider(current));
  // A failure stays on show while its retry runs, until the new outcome arrives.
  const bool failedHere = shownFailed_ && shownFilter_ == current;
  // The error is tested before the value, so an answer that carries both counts as failed.
  if (answer.hasError()) {
    // The failure is logged and its widget made once per filter; later rebuilds with the same
    // failure only keep it in view.
    if (!failedHere) {
      fw::debugLog(kLogPrefix, "the statistics did not load");
      shownFailed_ = true;
      shownFilter_ = current;
      // shownFilter_ now names the failed filter, so the data of the earlier one must go:
      // showAnswer() compares the two as a pair. The next answer then builds its pages anew.
      shownData_.reset();
      // The retry asks for filter() at the moment of the click, not for the filter that was
      // current when the widget was made.
      failure_.display(
          *Gtk::make_managed<LoadFailed>([this] { container_.invalidate(statsProvider(filter())); }, language));
      failure_.show_all();
    }
    body_.set_visible_child(failure_);
    return;
  }
  if (!answer.hasValue()) {
    // During a retry of the same filter the failure stays in place; only a filter that has not
    // failed gets the spinner.
    if (failedHere) return;
    body_.set_visible_child(spinner_);
    return;
  }
  shownFailed_ = false;
  failure_.clear();
  // The pages are filled before the body switches to them, so the previous answer does not show
  // through.
  showAnswer(answer.requireValue(), language);
  body_.set_visible_child(tabs_);
}

void StatsScreen::syncPeriodChips(const std::string& language) {
  // The flag covers the whole loop, because selecting one chip and unselecting another can both
  // raise the toggled signal.
  syncing_ = true;
  for (std::size_t i = 0; i < stats::kPeriods.size(); ++i) {
    const stats::Period period = stats::kPeriods[i];
    std::string label = stats::periodLabel(period, choice_.customRange, language);
    // The custom range's days keep their order in right-to-left text.
    if (period == stats::Period::custom && choice_.customRange) label = isolateLeftToRight(label);
    periodChips_[i]->setLabel(label);
    // Selection is taken from choice_ and not from the click. A tap on the custom chip is thereby
    // undone until the picker has delivered a range.
    periodChips_[i]->setSelected(stats::kPeriods[i] == choice_.period);
  }
  syncing_ = false;
}

// Makes the whole row anew from choice_. Customer and mix have a chip that opens their search or
// list until something is picked, and then one that shows the pick. Site, truck and driver are
// picked by tapping a ranking row or the map, so they appear only once they are set.
void StatsScreen::buildFilterRow(const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row.set_name("stat-filter-row");
  if (!choice_.customer) {
    auto& chip = actionChip("stat-filter-customer", tr("statCustomer", language), fw::ui::lucide::search);
    chip.signal_clicked().connect([this] { pickCustomer(); });
    row.pack_start(chip, Gtk::PACK_SHRINK);
  }
  if (!choice_.mix) {
    auto& chip = actionChip("stat-filter-mix", tr("statMix", language), fw::ui::lucide::flaskConical);
    chip.signal_clicked().connect([this] { pickMix(); });
    row.pack_start(chip, Gtk::PACK_SHRINK);
  }
  for (const auto& [slot, key] : kPickKeys) {
    const std::optional<stats::StatsPick>& pick = pickOf(slot);
    if (!pick) continue;
    // The chip's name comes from the translation key, which does not vary with the language:
    // "stat-chip-statMix". The slot is captured through an initializer because slot is a
    // structured binding, which C++17 does not let a lambda capture directly.
    row.pack_start(removableChip(std::string("stat-chip-") + key, tr(key, language) + ": " + pick->label,
                                 [this, slot = slot] { clearPick(slot); }),
                   Gtk::PACK_SHRINK);
  }
  row.show_all();
  filterRow_.display(row, false);
}

void StatsScreen::showAnswer(const StatsData& data, const std::string& language) {
  const StatsFilter current = filter();
  // Nothing is rebuilt when filter, data and language are all the same, as after a tap on the
  // period that is already chosen. Rebuilding would lose the scroll positions and the pin selected
  // on the map, and would start the bars from zero again.
  if (shownData_ && shownFilter_ == current && *shownData_ == data && shownLanguage_ == language) return;
  shownFilter_ = current;
  shownData_ = data;
  shownLanguage_ = language;
  // display() is about to replace the lists these pointers refer to. Tabs without a ranking keep
  // null, so callers of ranking() must expect it.
  rankings_.fill(nullptr);

  production_ = Gtk::make_managed<ProductionTab>(data, language);
  pages_[production].display(*production_);
  const std::string empty = tr("statNothing", language);
  const std::array<std::pair<Tab, Slot>, 4> lists{
      {{customers, Slot::customer}, {sites, Slot::site}, {trucks, Slot::truck}, {drivers, Slot::driver}}};
  for (const auto& [tab, slot] : lists) {
    const std::vector<StatsItem>& items = tab == customers ? data.byCustomer
                                          : tab == sites   ? data.bySite
                                          : tab == trucks  ? data.byTruck
                                                           : data.byDriver;
    // The lists are not embedded, so each scrolls within its own page. A tap on a row narrows the
    // whole statistics to that item, not just the tab it stands in.
    auto* list = Gtk::make_managed<StatsRanking>(
        items, empty, [this, slot = slot](const StatsItem& item) { setPick(slot, item); }, false, language);
    rankings_[static_cast<std::size_t>(tab)] = list;
    pages_[tab].display(*list);
  }
  // The map's filter button writes to the same slot as the list of sites, so a site picked in one
  // place replaces the pick made in the other.
  map_ = Gtk::make_managed<StatsMap>(container_, router_, data,
                                     [this](const StatsItem& item) { setPick(Slot::site, item); });
  pages_[map].display(*map_);
  // The map's card, banner and button are exempt from show_all(), so this call does not reveal an
  // empty card.
  for (ViewSlot& page : pages_) page.show_all();
}

// A fixed period takes effect at once. The custom one changes nothing until the picker returns, so
// cancelling keeps the old period. An earlier custom range survives a switch to a fixed period and
// stays on its chip.
void StatsScreen::pickPeriod(stats::Period period) {
  if (period != stats::Period::custom) {
    choice_.period = period;
    ref_.rebuild();
    return;
  }
  // The coroutine can still be waiting when the screen is gone, so it gets a token of the screen's
  // lifetime besides the pointer.
  fw::spawn(chooseRange(this, lifetime_.token()), kLogPrefix);
}

void StatsScreen::pickCustomer() { fw::spawn(chooseCustomer(this, lifetime_.token()), kLogPrefix); }

void StatsScreen::pickMix() { fw::spawn(chooseMix(this, lifetime_.token()), kLogPrefix); }

void StatsScreen::setPick(Slot slot, const StatsItem& item) {
  // The id and label are taken over before the rebuild, which may replace the list or map that
  // owns the item. A slot holds a single pick, so a new one replaces the old.
  pickOf(slot) = stats::StatsPick{item.id, item.label};
  ref_.rebuild();
}

void StatsScreen::clearPick(Slot slot) {
  pickOf(slot).reset();
  ref_.rebuild();
}

// Static, with the screen as a plain pointer: the pointer does not keep the screen alive, so after
// every co_await the token must be tested before self is used.
fw::Task<void> StatsScreen::chooseRange(StatsScreen* self, fw::LifetimeToken alive) {
  const std::string language = self->container_.read(localeProvider);
  // The picker opens on the range now in force, also when that comes from a fixed period.
  const stats::DayRange current = self->range();
  fw::ui::DateRangeTexts texts = dayPickerTexts(language);
  texts.startLabel = tr("statRangeFrom", language);
  texts.endLabel = tr("statRangeTo", language);
  texts.confirm = tr("statRangeConfirm", language);
  texts.cancel = tr("statRangeCancel", language);
  fw::Task<std::optional<fw::ui::DaySpan>> picking =
      pickDaySpan(*self, self->container_, "stat-range", tr("statRangeTitle", language), texts,
                  Glib::Date(1, Glib::Date::JANUARY, 2017), self->today_(), fw::ui::DaySpan{current.from, current.to});
  const std::optional<fw::ui::DaySpan> span = co_await std::move(picking);
  // No span means that the picker was closed without a choice, and everything stays as it was.
  if (!alive || !span) co_return;
  // Range and period are set together before the one rebuild, so no request goes out for a custom
  // period with the previous range.
  self->choice_.customRange = stats::DayRange{span->start, span->end};
  self->choice_.period = stats::Period::custom;
  self->ref_.rebuild();
}

fw::Task<void> StatsScreen::chooseCustomer(StatsScreen* self, fw::LifetimeToken alive) {
  fw::Task<std::optional<CustomerChoice>> searching = searchCustomer(*self, self->container_);
  const std::optional<CustomerChoice> choice = co_await std::move(searching);
  // Closing the search without a choice keeps the customer filter unchanged.
  if (!choice || !alive) co_return;
  self->choice_.customer = stats::StatsPick{choice->id, choice->name};
  self->ref_.rebuild();
}

fw::Task<void> StatsScreen::chooseMix(StatsScreen* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::optional<std::string> orgId = container->read(effectiveOrgIdProvider);
  // Mixes belong to an organisation, so without one there is nothing to list and the tap has no
  // effect.
  if (!orgId || orgId->empty()) co_return;
  std::vector<NamedRef> mixes;
  try {
    // The wait is tied to the token as well, so it need not run on for a screen that has gone.
    fw::Task<std::vector<NamedRef>> loading =
        awaitSettled(*container, concreteMixesProvider(*orgId), alive.cancellable());
    mixes = co_await std::move(loading);
  } catch (...) {
    // Logging needs nothing from the screen and comes first. The message goes through self to find
    // the window, hence the test of the token before it.
    logUnlessCancelled(kLogPrefix, "the mixes did not load", std::current_exception());
    if (alive) tellFailure(*self, *container, "clientLoadFailed");
    co_return;
  }
  // The sheet opens only over a screen that is still shown.
  if (!alive || !self->get_mapped()) co_return;
  const std::string language = container->read(localeProvider);
  auto& list = *Gtk::make_managed<fw::ui::RowList>("stat-mix-list");
  for (const NamedRef& mix : mixes) {
    // A mix with a code shows the code as title and its name below. One whose code is absent or
    // empty shows just the name: code "C30" and name "Floor" give the title "C30", no code gives
    // "Floor".
    const bool coded = mix.code && !mix.code->empty();
    const std::string title = coded ? *mix.code : mix.name;
    auto& row = *Gtk::make_managed<fw::ui::ListRow>("stat-mix-" + mix.id, title, coded ? mix.name : "");
    // The pick carries the title of the row, so the filter chip later shows the same words the
    // user tapped.
    stats::StatsPick pick{mix.id, title};
    // The list is captured by reference, which holds because the row lives inside it. The layer is
    // looked up at the moment of the tap, since the list is not yet inside a sheet when the
    // handler is connected.
    row.signalActivated().connect([&list, pick] {
      if (auto* layer = enclosingModal(list)) layer->close(pick);
    });
    list.append(row);
  }
  auto& sheet = *Gtk::make_managed<OpsSheet>(*container, tr("statPickMix", language), std::vector<Gtk::Widget*>{&list});
  fw::Task<std::any> closing = showOpsSheet(*self, sheet);
  const std::any answer = co_await std::move(closing);
  if (!alive) co_return;
  // The cast succeeds only for exactly the type given to close() above. A sheet closed without a
  // pick yields null here, and the mix filter stays as it was.
  if (const auto* picked = std::any_cast<stats::StatsPick>(&answer)) {
    self->choice_.mix = *picked;
    self->ref_.rebuild();
  }
}

}  // namespace app
