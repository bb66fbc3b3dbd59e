/*
 * Shows one production day and keeps it current. The constructor lays out a fixed frame of bar
 * slot, day band, scrolling column and floating button, and build() refills it from the watched
 * providers. Changes of day, width, embedding or busy state follow one pattern: set the member,
 * then ask `ref_` for a rebuild, so handlers don't edit the cards directly. The last good answer
 * stays in `shown_`, which keeps the board on screen while the same day reloads. Most widgets are
 * managed and made anew, but the progress bars belong to `bars_` and must be detached before their
 * cards are released.
 */
#include "features/production/production_board_screen.h"

#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/spinner.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <ui/date_picker.h>
#include <ui/find_widget.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/menu_tooltip.h>
#include <ui/progress_line.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <utility>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "base/i18n/unit_pair.h"
#include "base/time/date_format.h"
#include "components/day_picker_texts.h"
#include "components/fixed_style.h"
#include "components/floating_add_button.h"
#include "components/more_details.h"
#include "components/ops_app_bar.h"
#include "components/production_quality_banner.h"
#include "components/pull_list.h"
#include "components/sheet_parts.h"
#include "data/concrete/service/planning_rights.h"
#include "data/orgs/org_providers.h"
#include "data/production/order_progress.h"
#include "data/production/production_api.h"
#include "data/production/production_format.h"
#include "data/production/production_providers.h"
#include "features/production/calendar_strip.h"
#include "features/production/embedded_section.h"
#include "features/production/load_failed.h"
#include "features/production/order_progress_bar.h"
#include "features/production/production_board_hooks.h"
#include "features/production/progress_legend.h"
#include "features/production/trip_card.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "production board: ";
constexpr const char* kGreen = "#16A34A";
constexpr const char* kOrange = "#EA580C";
constexpr const char* kTeal = "#0F766E";
constexpr const char* kAmber = "#D97706";
constexpr const char* kTalkRoute = "/more/talk";
constexpr const char* kStatsRoute = "/production/stats";
constexpr const char* kQualityRoute = "/production/quality";
constexpr const char* kRendementRoute = "/more/rendement";

// Gives the label back as a reference so that naming it fits inside a pack_start call.
Gtk::Label& named(Gtk::Label* label, const std::string& name) {
  label->set_name(name);
  return *label;
}

Gtk::Label& heading(const std::string& name, const std::string& text) {
  return named(sheetText(text, "font-weight: 800; font-size: 16px;"), name);
}

std::string m3(double value, const std::string& language) { return formatQuantity(value, "m³", language, 1); }

// Takes the column's widgets away, keeping the members that are not managed.
void clearSlot(Gtk::Box& slot, Gtk::Widget& kept) {
  // The scroller is a member of the board, so it is taken out before the remaining children are
  // released. On the first build, and after a spinner or an error, it has no parent here and the
  // test skips the removal.
  if (kept.get_parent() == &slot) slot.remove(kept);
  fw::ui::releaseChildren(slot);
}

}  // namespace

// `date_` is derived from `chosen_`, so `chosen_` has to be initialised first. The clock is read
// once here; afterwards the day changes only through choose(), so a board left open past midnight
// stays on its day.
ProductionBoardScreen::ProductionBoardScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      chosen_(container.read(boardClockProvider)()),
      date_(planDayKey(chosen_)),
      fab_(tr("prodNewOrder", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("production-board");
  pack_start(barSlot_, Gtk::PACK_SHRINK);
  band_.set_name("prod-day-band");
  band_.set_size_request(-1, 48);
  band_.set_halign(Gtk::ALIGN_FILL);
  pack_start(band_, Gtk::PACK_SHRINK);
  scroller_.set_name("prod-list");
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(12);
  scroller_.add(column_);
  reloadWhenPulled(scroller_, [this] { pullToRefresh(); });
  bodySlot_.set_vexpand(true);
  overlay_.add(bodySlot_);
  fab_.set_name("prod-new-order");
  fab_.set_halign(Gtk::ALIGN_END);
  fab_.set_valign(Gtk::ALIGN_END);
  fab_.set_margin_end(20);
  fab_.set_margin_bottom(20);
  leaveRoomForFloatingButton(column_, fab_);
  // Keeps the show_all calls from revealing the button to someone who may not plan; build() alone
  // decides whether it is visible.
  fab_.set_no_show_all(true);
  fab_.signal_clicked().connect([this] { fw::spawn(newOrder(this, lifetime_.token()), kLogPrefix); });
  overlay_.add_overlay(fab_);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  armTick();
  // Comes last because build() fills the slots that the lines above have put in place.
  ref_.rebuild();
}

// The timers' callbacks hold `this`, so their handles are emptied first. The bars are then taken
// out of their rows before `bars_` destroys them.
ProductionBoardScreen::~ProductionBoardScreen() {
  tick_ = {};
  relayout_ = {};
  detachProgressBars();
}

void ProductionBoardScreen::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  const bool wide = allocation.get_width() >= kWideFrom;
  // A width that crosses the limit and comes back before the next turn ends here, and the layout
  // change still pending is dropped.
  if (wide == wide_) {
    relayout_ = {};
    return;
  }
  // Not from inside the allocation: the new layout is built on the next turn.
  relayout_ = mainLoopTimers()(std::chrono::milliseconds(0), [this] { relayout(); });
}

void ProductionBoardScreen::relayout() {
  // Measured again, because the width may have changed between the allocation that set the timer
  // and this turn.
  const bool wide = get_allocated_width() >= kWideFrom;
  if (wide == wide_) return;
  wide_ = wide;
  ref_.rebuild();
}

void ProductionBoardScreen::on_hierarchy_changed(Gtk::Widget* previousTopLevel) {
  Gtk::Box::on_hierarchy_changed(previousTopLevel);
  // Asked here and not in the constructor, since the board has no parent until it is put
  // somewhere. The answer decides whether the bar shows a title and a back button.
  const bool embedded = EmbeddedSection::of(*this);
  if (embedded == embedded_) return;
  embedded_ = embedded;
  ref_.rebuild();
}

void ProductionBoardScreen::choose(Glib::DateTime day) {
  // Stored even when the date stays the same, as the new value may carry another time of day. The
  // rebuild depends on the date key alone, so picking the day already shown does not redraw the
  // board.
  chosen_ = std::move(day);
  const std::string date = planDayKey(chosen_);
  if (date == date_) return;
  date_ = date;
  ref_.rebuild();
}

void ProductionBoardScreen::previousDay() { choose(shiftBoardDay(chosen_, -1)); }
void ProductionBoardScreen::nextDay() { choose(shiftBoardDay(chosen_, 1)); }

// No rebuild is needed here: build() watches this provider and runs again when its state changes.
void ProductionBoardScreen::reloadDay(const std::string& day) { container_.invalidate(productionDayProvider(day)); }

void ProductionBoardScreen::armTick() {
  // The timer fires once, so tick() has to arm the next one. Replacing the handle leaves at most
  // one tick pending for the board.
  tick_ = container_.read(boardTimersProvider)(kReloadEvery, [this] { tick(); });
}

void ProductionBoardScreen::tick() {
  // Armed before the early return, otherwise the first tick that falls in a busy or hidden moment
  // would end the periodic reload for good.
  armTick();
  if (busy_ || !get_mapped()) return;
  reloadDay(date_);
  if (const BoardPumpSection pumps = container_.read(boardPumpSectionProvider); pumps.reload)
    pumps.reload(container_, date_);
}

void ProductionBoardScreen::pullToRefresh() {
  // A second pull is ignored while the first is running. The flag falls again in awaitPulled, or
  // in build() when the day comes back with an error.
  if (refreshing_) return;
  if (const BoardPumpSection pumps = container_.read(boardPumpSectionProvider); pumps.reload)
    pumps.reload(container_, date_);
  refreshing_ = true;
  ref_.rebuild();
  // The day is passed by value, so the wait stays with the day that was pulled even if another is
  // chosen meanwhile.
  fw::spawn(awaitPulled(this, lifetime_.token(), date_), kLogPrefix);
}

void ProductionBoardScreen::setBusy(bool busy) {
  // The buttons take their sensitivity from `busy_` when they are made, so it is the rebuild that
  // disables and enables them.
  if (busy == busy_) return;
  busy_ = busy;
  ref_.rebuild();
}

void ProductionBoardScreen::say(const std::string& text) {
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(text);
}

void ProductionBoardScreen::openNote(const std::string& tripId) {
  if (tripId.empty()) return;
  // recordRoute may give an empty route, and then nothing is opened.
  if (const std::string route = recordRoute("/more/plan/trip/", tripId, "/note"); !route.empty()) router_.push(route);
}

// Rights, language and day are watched rather than read, so a change in any of them runs this
// method again. The day watched is that of `date_`, which is why choose() needs no more than a
// rebuild to load another one.
void ProductionBoardScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  BoardGates gates;
  // When the first right is held the second is not watched. That loses nothing: the result can
  // only change once the first right does, and the rebuild this causes then watches the second.
  gates.canOperate = ref_.watch(hasOrgPermissionProvider("deliveries.load")) ||
                     ref_.watch(hasOrgPermissionProvider("deliveries.execute"));
  gates.canAllocate = ref_.watch(hasOrgPermissionProvider("deliveries.allocate"));
  gates.canManagePlanning = ref_.watch(hasOrgPermissionProvider("planning.manage"));
  gates.canPlan = gates.canManagePlanning || ref_.watch(hasOrgPermissionProvider("concrete.requests.create"));
  gates.canApprove = ref_.watch(canApprovePlanProvider);
  buildBar(language, gates);

  // The button is offered to planners and to those who may only create requests; the second group
  // reads it as a request for an order.
  fab_.setLabel(tr(gates.canManagePlanning ? "prodNewOrder" : "prodRequestOrder", language));
  fab_.set_visible(gates.canPlan);
  fab_.set_sensitive(!busy_);

  const auto value = ref_.watch(productionDayProvider(date_));
  // Only an answer without an error replaces the kept one, and the day's key is stored with it so
  // that it cannot be mistaken for another day's.
  if (const auto day = value.valueOrNull(); day && !value.hasError()) shown_.emplace(date_, *day);
  // Has to precede clearSlot and the release of the column in buildBoard: the bars sit inside
  // managed cards but are owned by `bars_`, and they are to be used again in the new cards.
  detachProgressBars();
  clearSlot(bodySlot_, scroller_);
  if (value.hasError()) {
    fw::debugLog(kLogPrefix, "the day could not be loaded");
    // Ends a pull that failed, so the board that follows a successful retry does not show the pull
    // spinner.
    refreshing_ = false;
    bars_.clear();
    bodySlot_.pack_start(*Gtk::make_managed<LoadFailed>([this] { reloadDay(date_); }, language),
                         Gtk::PACK_EXPAND_WIDGET);
  } else if (shown_ && shown_->first == date_) {
    // The first answer of this day, or the one on screen while the day reloads.
    buildBoard(shown_->second, language, gates);
    bodySlot_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  } else {
    bars_.clear();
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_name("prod-loading");
    spinner->set_halign(Gtk::ALIGN_CENTER);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->set_size_request(32, 32);
    spinner->start();
    bodySlot_.pack_start(*spinner, Gtk::PACK_EXPAND_WIDGET);
  }
  bodySlot_.show_all();
}

void ProductionBoardScreen::buildBar(const std::string& language, const BoardGates& gates) {
  (void)gates;
  fw::ui::releaseChildren(barSlot_);
  fw::ui::releaseChildren(band_);
  OpsAppBarParts parts;
  if (canOpenRoute(ref_, kTalkRoute)) {
    auto* talk = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::radio, tr("planningTalk", language));
    talk->set_name("prod-open-talk");
    talk->signal_clicked().connect([this] { openRoute(container_, router_, kTalkRoute); });
    parts.actions.push_back(talk);
  }
  if (canOpenRoute(ref_, kStatsRoute)) {
    auto* stats = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::chartNoAxesColumn, tr("statTitle", language));
    stats->set_name("prod-open-stats");
    stats->signal_clicked().connect([this] { router_.push(kStatsRoute); });
    parts.actions.push_back(stats);
  }
  const bool quality = canOpenRoute(ref_, kQualityRoute);
  const bool rendement = canOpenRoute(ref_, kRendementRoute);
  // A narrow bar gathers these two pages in one menu and leaves the day navigation to the band
  // below; a wide bar gives each page its own button and takes the navigation in itself.
  if (!wide_ && (quality || rendement)) {
    auto* menu = Gtk::make_managed<Gtk::MenuButton>();
    menu->set_name("prod-more-actions");
    menu->set_relief(Gtk::RELIEF_NONE);
    menu->set_tooltip_text(tr("prodMoreActions", language));
    menu->add(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::ellipsisVertical));
    auto* popover = Gtk::make_managed<Gtk::Popover>(*menu);
    auto* entries = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto addEntry = [&](const char* name, const char* key, const char* route) {
      auto* entry = Gtk::make_managed<Gtk::Button>(tr(key, language));
      entry->set_name(name);
      entry->set_relief(Gtk::RELIEF_NONE);
      // Captures by value, unlike addEntry around it, because the click comes long after buildBar
      // has returned. `route` may stay a bare pointer since it points to a string literal.
      entry->signal_clicked().connect([this, popover, route] {
        popover->popdown();
        openRoute(container_, router_, route);
      });
      entries->pack_start(*entry, Gtk::PACK_SHRINK);
    };
    if (quality) addEntry("prod-more-quality", "qcQualityStatus", kQualityRoute);
    if (rendement) addEntry("prod-more-rendement", "repDriversTitle", kRendementRoute);
    entries->show_all();
    popover->add(*entries);
    menu->set_popover(*popover);
    fw::ui::quietTooltipWhileOpen(*menu);
    parts.actions.push_back(menu);
  }
  if (wide_ && quality) {
    auto* open = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::badge, tr("qcQualityStatus", language));
    open->set_name("qc-open-quality");
    open->signal_clicked().connect([this] { router_.push(kQualityRoute); });
    parts.actions.push_back(open);
  }
  if (wide_ && rendement) {
    auto* open = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::award, tr("repDriversTitle", language));
    open->set_name("rep-open-driver-performance");
    open->signal_clicked().connect([this] { openRoute(container_, router_, kRendementRoute); });
    parts.actions.push_back(open);
  }
  // dayNavigation() makes a new row at each call, and a build places it either here or in the
  // band, according to the width.
  if (wide_) parts.actions.push_back(&dayNavigation(language));
  parts.backTooltip = tr("routeBack", language);
  fw::ui::AppBar& bar =
      opsAppBar("prod-bar", embedded_ ? Glib::ustring() : Glib::ustring(tr("prodTitle", language)), parts);
  bar.showBack(!embedded_ && offersBackStep(container_, router_));
  bar.signalBack().connect([this] { takeBackStep(container_, router_); });
  barSlot_.pack_start(bar, Gtk::PACK_SHRINK);
  barSlot_.show_all();
  // Set a second time because the show_all above can reveal a back button that was hidden before
  // it.
  bar.showBack(!embedded_ && offersBackStep(container_, router_));
  if (!wide_) {
    Gtk::Widget& navigation = dayNavigation(language);
    navigation.set_halign(Gtk::ALIGN_CENTER);
    band_.set_center_widget(navigation);
  }
  if (!wide_) band_.show_all();
  // Follows show_all for the same reason, and also hides the emptied band when the layout is wide.
  band_.set_visible(!wide_);
}

Gtk::Widget& ProductionBoardScreen::dayNavigation(const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row.set_name("prod-day-nav");
  // GTK mirrors the row in right-to-left languages, which puts the first button on the right. Only
  // the icons are swapped, so that each arrow points outwards; the handlers keep their meaning.
  const bool rtl = get_direction() == Gtk::TEXT_DIR_RTL;
  auto* previous = Gtk::make_managed<fw::ui::IconButton>(
      rtl ? fw::ui::lucide::chevronRight : fw::ui::lucide::chevronLeft, tr("prodPreviousPage", language));
  previous->set_name("prod-day-prev");
  previous->signal_clicked().connect([this] { previousDay(); });
  auto* picker = Gtk::make_managed<fw::ui::DatePicker>("prod-day", "", tr("planPickOk", language), "");
  // The picker's own label is hidden, and no_show_all keeps it hidden when the bar or band is
  // shown with all its children.
  if (auto* label = fw::ui::findWidget(*picker, "prod-day-label")) {
    label->set_no_show_all(true);
    label->hide();
  }
  picker->setTexts(dayPickerTexts(language));
  // The day as every screen writes a day, not the request's "yyyy-MM-dd".
  picker->setFormat([language](const Glib::Date& day) {
    return Glib::ustring(formatCalendarDay(day.get_year(), day.get_month(), day.get_day(), language));
  });
  picker->setRange(Glib::Date(1, Glib::Date::JANUARY, 2024), Glib::Date(1, Glib::Date::JANUARY, 2035));
  // Set before the signal is connected, so that filling in the current day does not count as a
  // choice by the user.
  picker->setDate(Glib::Date(chosen_.get_day_of_month(), Glib::Date::Month(chosen_.get_month()), chosen_.get_year()));
  picker->signalChanged().connect([this, picker] {
    const std::optional<Glib::Date> picked = picker->date();
    if (!picked) return;
    // The picker gives a date only, so the time of day is carried over: with 14 March 09:30
    // chosen, picking the 20th gives 20 March 09:30.
    choose(Glib::DateTime::create_local(picked->get_year(), picked->get_month(), picked->get_day(), chosen_.get_hour(),
                                        chosen_.get_minute(), chosen_.get_seconds()));
  });
  auto* next = Gtk::make_managed<fw::ui::IconButton>(rtl ? fw::ui::lucide::chevronLeft : fw::ui::lucide::chevronRight,
                                                     tr("prodNextPage", language));
  next->set_name("prod-day-next");
  next->signal_clicked().connect([this] { nextDay(); });
  row.pack_start(*previous, Gtk::PACK_SHRINK);
  row.pack_start(*picker, Gtk::PACK_SHRINK);
  row.pack_start(*next, Gtk::PACK_SHRINK);
  return row;
}

// Expects the progress bars to be detached already, as build() does, because its first step
// releases the column with all its cards.
void ProductionBoardScreen::buildBoard(const ProductionDay& day, const std::string& language, const BoardGates& gates) {
  fw::ui::releaseChildren(column_);
  if (refreshing_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_name("prod-refreshing");
    spinner->start();
    column_.pack_start(*spinner, Gtk::PACK_SHRINK);
  }
  column_.pack_start(*Gtk::make_managed<CalendarStrip>(container_, chosen_,
                                                       [this](Glib::DateTime picked) { choose(std::move(picked)); }),
                     Gtk::PACK_SHRINK);

  auto& figures = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  figures.set_homogeneous(true);
  figures.pack_start(kpiTile("prodVolume", m3(day.totals.volumeM3, language)), Gtk::PACK_EXPAND_WIDGET);
  // The isolation keeps "3/8" in this order, delivered before total, inside right-to-left text.
  figures.pack_start(kpiTile("prodTrucks", isolateLeftToRight(std::to_string(day.totals.tripsDelivered) + "/" +
                                                              std::to_string(day.totals.trips))),
                     Gtk::PACK_EXPAND_WIDGET);
  figures.pack_start(kpiTile("prodDelivered", m3(day.totals.deliveredM3, language), kGreen), Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(figures, Gtk::PACK_SHRINK);

  std::vector<Gtk::Widget*> more;
  auto& tiles = *Gtk::make_managed<Gtk::FlowBox>();
  tiles.set_selection_mode(Gtk::SELECTION_NONE);
  tiles.set_homogeneous(true);
  tiles.set_min_children_per_line(2);
  tiles.set_max_children_per_line(5);
  tiles.set_column_spacing(8);
  tiles.set_row_spacing(8);
  tiles.add(kpiTile("prodSites", std::to_string(day.totals.sites)));
  tiles.add(kpiTile("prodCement", formatQuantity(day.totals.cementNeedT, "t", language, 1), kOrange));
  tiles.add(kpiTile("prodAtPlant", std::to_string(day.trucks.atPlant)));
  tiles.add(kpiTile("prodOnRoad", std::to_string(day.trucks.onRoad), kTeal));
  tiles.add(kpiTile("prodOnSite", std::to_string(day.trucks.onSite)));
  more.push_back(&tiles);
  const Durations& a = day.averages;
  more.push_back(
      &named(sheetText(tr("prodAvgPlant", language) + " " + durationText(a.atPlantMin, language) + " \u00B7 " +
                           tr("prodAvgRoad", language) + " " + durationText(a.travelMin, language) + " \u00B7 " +
                           tr("prodAvgSite", language) + " " + durationText(a.onSiteMin, language) + " \u00B7 " +
                           tr("prodAvgCycle", language) + " " + durationText(a.cycleMin, language),
                       "font-size: 12px;"),
             "prod-averages"));
  // Materials needed today go into the folding part, while critical ones are placed openly further
  // down. A material has one listing, so it appears in one of the two places or in neither.
  for (const BoardMaterial& material : day.materials)
    if (materialListing(material) == MaterialListing::neededToday) more.push_back(&materialCard(material, language));
  auto& details =
      *Gtk::make_managed<MoreDetails>(tr("prodMoreFigures", language), more, moreFiguresOpen_.value_or(wide_));
  details.set_name("prod-more-figures");
  // The widget is made anew by each build, so the user's choice is kept in a member; without it
  // every periodic reload would fold or unfold the part again.
  details.header().signal_clicked().connect([this, &details] { moreFiguresOpen_ = details.open(); });
  column_.pack_start(details, Gtk::PACK_SHRINK);

  column_.pack_start(*Gtk::make_managed<ProductionQualityBanner>(container_, day), Gtk::PACK_SHRINK);
  for (const BoardMaterial& material : day.materials)
    if (materialListing(material) == MaterialListing::critical)
      column_.pack_start(materialCard(material, language), Gtk::PACK_SHRINK);

  column_.pack_start(heading("prod-orders-heading", tr("prodOrders", language)), Gtk::PACK_SHRINK);
  if (day.orders.empty()) {
    std::string nothing = tr("prodNothing", language);
    if (gates.canPlan) nothing += "\n" + tr("prodNothingHint", language);
    column_.pack_start(named(sheetText(nothing), "prod-nothing"), Gtk::PACK_SHRINK);
  }
  // Collects the bars still in use. With bars for A and B and a day that lists B and C, orderCard
  // reuses B and creates C, both nodes move to `kept`, and the assignment below destroys A. The
  // card must come before the extraction, because it looks its bar up in `bars_`.
  std::map<std::string, std::unique_ptr<OrderProgressBar>> kept;
  for (const BoardOrder& order : day.orders) {
    column_.pack_start(orderCard(order, day, language, gates), Gtk::PACK_SHRINK);
    if (auto found = bars_.find(order.id); found != bars_.end()) kept.insert(bars_.extract(found));
  }
  bars_ = std::move(kept);

  const BoardPumpSection pumps = ref_.watch(boardPumpSectionProvider);
  if (pumps.build)
    if (Gtk::Widget* section = pumps.build(container_, date_, day.timezone))
      column_.pack_start(*section, Gtk::PACK_SHRINK);

  if (!day.trips.empty()) {
    column_.pack_start(heading("prod-trucks-heading", tr("prodTrucksTitle", language)), Gtk::PACK_SHRINK);
    TripPages pages;
    pages.openNote = [this](const std::string& tripId) { openNote(tripId); };
    pages.openMedia = [this](const TripMediaScope& scope, bool) {
      if (!scope.tripId.empty()) {
        if (const std::string route = recordRoute("/more/plan/trip/", scope.tripId, "/media"); !route.empty())
          router_.push(route);
      }
    };
    for (const BoardTrip& trip : day.trips) {
      std::function<void()> divert;
      // Holds copies of the trip and the day, since `shown_` can be replaced by a reload before
      // the button is pressed. Where diverting is not offered the function stays empty, and that
      // is what the card receives.
      if (offersDivert(trip, gates))
        divert = [this, trip, day] { fw::spawn(divertTrip(this, lifetime_.token(), trip, day), kLogPrefix); };
      const std::string id = trip.id;
      auto step = [this, id](std::string to) {
        std::shared_ptr<ProductionApi> api = container_.read(productionApiProvider);
        fw::spawn(runAction(this, lifetime_.token(), [api, id, to] { return api->moveTrip(id, to); }), kLogPrefix);
      };
      column_.pack_start(*Gtk::make_managed<TripCard>(container_, trip, day.timezone, gates.canOperate, busy_,
                                                      std::move(step), std::move(divert), pages),
                         Gtk::PACK_SHRINK);
    }
  }

  // The heading is added with the first trip that has a delivery note number, so a day without
  // issued notes gets no empty section.
  bool anyNote = false;
  for (const BoardTrip& trip : day.trips) {
    if (!trip.deliveryNoteNumber) continue;
    if (!anyNote) column_.pack_start(heading("prod-issued-heading", tr("prodIssuedNotes", language)), Gtk::PACK_SHRINK);
    anyNote = true;
    column_.pack_start(issuedRow(trip, day.timezone, language), Gtk::PACK_SHRINK);
  }
  column_.show_all();
}

// `labelKey` serves as translation key and as widget name, so "prodVolume" gives the tile
// "kpi-prodVolume". A null `colour` leaves the value in the theme's text colour.
Gtk::Widget& ProductionBoardScreen::kpiTile(const std::string& labelKey, const std::string& value, const char* colour) {
  const std::string language = container_.read(localeProvider);
  auto& tile = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  tile.set_name("kpi-" + labelKey);
  tile.set_border_width(10);
  applyFixedStyle(tile, "* { border: 1px solid rgba(100,116,139,0.35); border-radius: 12px; }");
  tile.pack_start(*sheetText(tr(labelKey, language), "font-size: 12px;"), Gtk::PACK_SHRINK);
  std::string css = "font-size: 18px; font-weight: 800;";
  if (colour) css += std::string(" color: ") + colour + ";";
  tile.pack_start(named(sheetText(value, css), "kpi-value"), Gtk::PACK_SHRINK);
  return tile;
}

Gtk::Widget& ProductionBoardScreen::materialCard(const BoardMaterial& material, const std::string& language) {
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  card.set_name("prod-material-" + material.id);
  card.set_border_width(10);
  // A shortage above zero adds both the style class and the red background; exactly zero counts as
  // enough.
  const bool short_ = material.shortBy > 0;
  if (short_) card.get_style_context()->add_class("prod-material-short");
  applyFixedStyle(card, std::string("* { border-radius: 12px; border: 1px solid rgba(100,116,139,0.35);") +
                            (short_ ? " background-color: rgba(220,38,38,0.22);" : "") + " }");
  card.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::warehouse), Gtk::PACK_SHRINK);
  auto& middle = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  middle.pack_start(*sheetText(material.name, "font-weight: 700;"), Gtk::PACK_SHRINK);
  auto* line = Gtk::make_managed<fw::ui::ProgressLine>();
  line->setFraction(materialFill(material));
  middle.pack_start(*line, Gtk::PACK_SHRINK);
  card.pack_start(middle, Gtk::PACK_EXPAND_WIDGET);
  auto& end = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  end.pack_start(named(sheetText(formatQuantity(material.level, material.unit, language, 1), "font-weight: 800;"),
                       "prod-material-level"),
                 Gtk::PACK_SHRINK);
  end.pack_start(named(sheetText(tr("prodNeed", language) + " " + formatDecimal(material.needToday, 1, language),
                                 "font-size: 12px;"),
                       "prod-material-need"),
                 Gtk::PACK_SHRINK);
  card.pack_end(end, Gtk::PACK_SHRINK);
  return card;
}

OrderProgressBar& ProductionBoardScreen::progressBar(const BoardOrder& order, const ProductionDay& day) {
  const OrderProgress progress = OrderProgress::of(order, day.trips);
  // operator[] inserts an empty pointer for an order seen for the first time, which the else
  // branch fills. A known order keeps its widget and is only given the new progress, so the bar
  // lives on across rebuilds.
  auto& bar = bars_[order.id];
  if (bar)
    bar->setProgress(progress);
  else
    bar = std::make_unique<OrderProgressBar>(progress);
  bar->set_name("prod-bar-" + order.id);
  return *bar;
}

// Takes the bars out of their rows without destroying them. A bar that has no parent is passed
// over, so calling this twice does no harm.
void ProductionBoardScreen::detachProgressBars() {
  for (auto& [id, bar] : bars_)
    if (auto* parent = bar->get_parent()) parent->remove(*bar);
}

Gtk::Widget& ProductionBoardScreen::orderCard(const BoardOrder& order, const ProductionDay& day,
                                              const std::string& language, const BoardGates& gates) {
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  card.set_name("prod-order-" + order.id);
  card.set_border_width(12);
  applyFixedStyle(card, "* { border: 1px solid rgba(100,116,139,0.35); border-radius: 12px; }");
  // With a site, the customer stands above it in small type; without one, the customer becomes the
  // title below, so the name is not shown twice.
  if (order.site) {
    card.pack_start(
        named(sheetText(order.customer, std::string("font-size: 12px; color: ") + kAmber + ";"), "prod-order-customer"),
        Gtk::PACK_SHRINK);
  }
  card.pack_start(named(sheetText(order.site.value_or(order.customer), "font-weight: 800;"), "prod-order-title"),
                  Gtk::PACK_SHRINK);
  card.pack_start(named(sheetText(order.requestNumber + " \u00B7 " + order.mixCode + " \u00B7 " +
                                      pluralText("prodOrderTrucks", order.trips, language),
                                  "font-size: 12px;"),
                        "prod-order-line"),
                  Gtk::PACK_SHRINK);
  if (order.awaitsApproval()) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& chip = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    chip.set_name("prod-awaiting-" + order.id);
    applyFixedStyle(chip,
                    std::string("* { border: 1px solid ") + kAmber + "; border-radius: 12px; padding: 2px 8px; }");
    chip.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::clock), Gtk::PACK_SHRINK);
    chip.pack_start(*sheetText(tr("prodAwaitingApproval", language)), Gtk::PACK_SHRINK);
    row.pack_start(chip, Gtk::PACK_SHRINK);
    // The waiting chip is shown to everyone, the button only to those who may approve.
    if (gates.canApprove) {
      auto& approve = *Gtk::make_managed<fw::ui::ActionButton>(
          tr("prodApprove", language), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::check);
      approve.set_name("prod-approve-" + order.id);
      approve.set_sensitive(!busy_);
      approve.signal_clicked().connect([this, order] { approveOrder(order); });
      row.pack_end(approve, Gtk::PACK_SHRINK);
    }
    card.pack_start(row, Gtk::PACK_SHRINK);
  }
  auto& progressRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  OrderProgressBar& bar = progressBar(order, day);
  bar.set_valign(Gtk::ALIGN_CENTER);
  progressRow.pack_start(bar, Gtk::PACK_EXPAND_WIDGET);
  const OrderProgress progress = OrderProgress::of(order, day.trips);
  progressRow.pack_end(named(sheetText(withUnit(plainDecimal(progress.delivered, 1, language) + " / " +
                                                    plainDecimal(order.requestedVolumeM3, 1, language),
                                                "m³", language),
                                       "font-weight: 700;"),
                             "prod-order-volume"),
                       Gtk::PACK_SHRINK);
  card.pack_start(progressRow, Gtk::PACK_SHRINK);
  card.pack_start(*Gtk::make_managed<ProgressLegend>(progress, language), Gtk::PACK_SHRINK);
  // Governs the whole row, so the split button needs both this test and its own, while the quick
  // button needs this one alone.
  if (offersOrderActions(order, gates)) {
    auto& actions = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    actions.set_halign(Gtk::ALIGN_END);
    if (offersSplit(order)) {
      auto& split =
          *Gtk::make_managed<fw::ui::ActionButton>(tr("prodSplit", language), fw::ui::ActionButton::Kind::text);
      split.set_name("prod-split-" + order.id);
      split.set_sensitive(!busy_);
      const std::string zone = day.timezone;
      split.signal_clicked().connect(
          [this, order, zone] { fw::spawn(splitOrder(this, lifetime_.token(), order, zone), kLogPrefix); });
      actions.pack_start(split, Gtk::PACK_SHRINK);
    }
    auto& quick = *Gtk::make_managed<fw::ui::ActionButton>(
        tr("prodQuickBl", language), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::fileText);
    quick.set_name("prod-quick-bl-" + order.id);
    quick.set_sensitive(!busy_);
    // Copied out because `gates` refers to a local of build(), which is gone by the time the
    // button is clicked.
    const bool canOperate = gates.canOperate;
    quick.signal_clicked().connect(
        [this, order, canOperate] { fw::spawn(quickBl(this, lifetime_.token(), order, canOperate), kLogPrefix); });
    actions.pack_start(quick, Gtk::PACK_SHRINK);
    card.pack_start(actions, Gtk::PACK_SHRINK);
  }
  return card;
}

// Requires a delivery note number, which is dereferenced without a test; buildBoard passes over
// the trips that have none.
Gtk::Widget& ProductionBoardScreen::issuedRow(const BoardTrip& trip, const std::string& zone,
                                              const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Button>();
  row.set_name("prod-issued-" + trip.id);
  row.set_relief(Gtk::RELIEF_NONE);
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  content.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText), Gtk::PACK_SHRINK);
  content.pack_start(
      named(sheetText(*trip.deliveryNoteNumber, "font-family: monospace; font-weight: 900;"), "prod-issued-number"),
      Gtk::PACK_SHRINK);
  std::string parts = trip.siteName.value_or(trip.customer);
  // The separator is left out while the text is still empty: with no name to start with, a driver
  // and a time are joined by one dot and the line does not begin with one.
  if (trip.driver) parts += (parts.empty() ? "" : " \u00B7 ") + *trip.driver;
  if (trip.scheduledAt) parts += (parts.empty() ? "" : " \u00B7 ") + clockText(*trip.scheduledAt, zone);
  content.pack_start(named(sheetText(parts, "font-size: 12px;"), "prod-issued-parts"), Gtk::PACK_EXPAND_WIDGET);
  content.pack_end(
      named(sheetText(m3(trip.volumeM3, language), std::string("font-weight: 700; color: ") + kGreen + ";"),
            "prod-issued-volume"),
      Gtk::PACK_SHRINK);
  row.add(content);
  const std::string id = trip.id;
  row.signal_clicked().connect([this, id] { openNote(id); });
  return row;
}

}  // namespace app
