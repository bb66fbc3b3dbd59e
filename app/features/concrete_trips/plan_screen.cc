/*
 * Shows one day of concrete orders for the current organisation, with a date bar, status chips,
 * totals and a printed version. The organisation, the day and the filter form one request, and
 * build() watches the plan day stored under it, so changing any of them and rebuilding is how the
 * screen moves. The constructor makes the lasting widgets once; build() then fills, shows or hides
 * them and leaves one of three areas visible: no access, a state message or the board. The
 * coroutines hold the screen as a plain pointer and test a lifetime token after their wait before
 * using it again.
 */
#include "features/concrete_trips/plan_screen.h"

#include <async/spawn.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/bundled_fonts.h>
#include <ui/chip.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/text_scale.h>
#include <ui/window_host.h>

#include <any>
#include <cmath>
#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/day_time_dialogs.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/floating_add_button.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/plan_day_range.h"
#include "components/pull_list.h"
#include "components/theme/ops_dark.h"
#include "data/concrete/concrete_labels.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/planning_rights.h"
#include "data/dispatch/plan_rules.h"
#include "data/orgs/org_providers.h"
#include "data/printing/printing_provider.h"
#include "data/provider_future.h"
#include "data/sync/sync_soon.h"
#include "features/concrete/concrete_catalogue_screen.h"
#include "features/concrete/order_create_sheet.h"
#include "features/concrete/plan_pdf.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "plan screen: ";
// The filters offered, in order; the empty one is every order.
const char* const kChipStatuses[] = {"", "pending", "scheduled", "in_progress", "partially_delivered", "completed"};
constexpr int kFleetRows = 8;
// Days the picker reaches to either side of the shown day, so a day further away takes more than
// one pick.
constexpr int kPickerReach = 365;

}  // namespace

const fw::Provider<std::string> planPrintFontDirProvider([](fw::Ref&) { return fw::ui::bundleDataDir() + "/fonts"; });

namespace {

// The organisation's today, as the production board and the statistics take it.
std::string todayKey(fw::ProviderContainer& container) { return orgTodayKey(container.read(orgTimezoneProvider)); }

// Drops the sheet's bool result, so that what is spawned is a Task<void> like the screen's other
// tasks. The task is taken by value and lives in this coroutine's frame until it ends.
fw::Task<void> sheetClosed(fw::Task<bool> showing) { co_await std::move(showing); }

}  // namespace

// Members are initialised in the order the header declares them. ref_ is last there, so the
// widgets that build() touches exist before it and are destroyed after it. status_ starts empty,
// which means no filter.
ConcretePlanScreen::ConcretePlanScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      date_(todayKey(container)),
      bell_(container),
      catalogue_(fw::ui::lucide::package, ""),
      print_(fw::ui::lucide::printer, ""),
      refresh_(fw::ui::lucide::refreshCw, ""),
      back_(fw::ui::lucide::chevronLeft, ""),
      forward_(fw::ui::lucide::chevronRight, ""),
      today_("", fw::ui::ActionButton::Kind::text),
      strip_(container),
      fleet_(container, kFleetRows),
      trucks_("", ""),
      orders_("", ""),
      pumps_("", ""),
      add_("", fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("plan-screen");
  opsDark(*this);
  catalogue_.set_name("plan-catalogue");
  // Keeps show_all_children() at the end of the constructor from revealing the button; build()
  // alone decides, by the right to read the catalogue. The other widgets marked this way follow
  // the same rule.
  catalogue_.set_no_show_all(true);
  catalogue_.signal_clicked().connect([this] { openCatalogue(); });
  print_.set_name("plan-print");
  print_.set_no_show_all(true);
  print_.signal_clicked().connect([this] { fw::spawn(print(this), kLogPrefix); });
  refresh_.set_name("plan-refresh");
  refresh_.signal_clicked().connect([this] { refresh(); });
  OpsAppBarParts parts;
  parts.actions = {&bell_, &catalogue_, &print_, &refresh_};
  parts.backTooltip = tr("routeBack", container.read(localeProvider));
  // The title stays empty here because build() sets it on each run, in the language of that
  // moment.
  bar_ = &opsAppBar("plan-bar", "", parts);
  bar_->showBack(offersBackStep(container_, router_));
  bar_->signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(*bar_, Gtk::PACK_SHRINK);

  body_.set_name("plan-no-access");
  body_.set_no_show_all(true);

  dateBar_.set_name("plan-date-bar");
  dateBar_.set_no_show_all(true);
  dateBar_.set_margin_start(8);
  dateBar_.set_margin_end(8);
  dateBar_.set_margin_top(4);
  back_.set_name("plan-day-back");
  back_.signal_clicked().connect([this] { stepDay(-1); });
  pick_.set_name("plan-day-pick");
  pick_.set_relief(Gtk::RELIEF_NONE);
  dayText_.set_name("plan-day-text");
  applyFixedStyle(dayText_, "* { font-weight: 800; font-size: 16px; }");
  pick_.add(dayText_);
  pick_.signal_clicked().connect([this] { fw::spawn(pickDay(this), kLogPrefix); });
  forward_.set_name("plan-day-forward");
  forward_.signal_clicked().connect([this] { stepDay(1); });
  today_.set_name("plan-day-today");
  today_.signal_clicked().connect([this] { showToday(); });
  dateBar_.pack_start(back_, Gtk::PACK_SHRINK);
  dateBar_.pack_start(pick_, Gtk::PACK_EXPAND_WIDGET);
  dateBar_.pack_start(forward_, Gtk::PACK_SHRINK);
  dateBar_.pack_start(today_, Gtk::PACK_SHRINK);
  pack_start(dateBar_, Gtk::PACK_SHRINK);

  // The board: chips, the day's totals, the fleet, the counts and the orders.
  chips_.set_name("plan-chips");
  chipScroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  chipScroller_.set_size_request(-1, 48);
  chipScroller_.add(chips_);
  strip_.set_name("plan-strip");
  // The tiles grow with the desktop's text: 66 px at scale 1, 83 px at 1.25 (82.5 rounded), since
  // a size request takes whole pixels.
  const int tileHeight = static_cast<int>(std::lround(66 * fw::ui::desktopTextScale()));
  for (auto [tile, name] : {std::pair{&trucks_, "plan-stat-trucks"}, std::pair{&orders_, "plan-stat-orders"},
                            std::pair{&pumps_, "plan-stat-pump"}}) {
    tile->set_name(name);
    tile->set_size_request(-1, tileHeight);
    tiles_.pack_start(*tile, Gtk::PACK_EXPAND_WIDGET);
  }
  tiles_.set_homogeneous(true);
  list_.set_name("plan-orders");
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(4);
  column_.pack_start(chipScroller_, Gtk::PACK_SHRINK);
  column_.pack_start(strip_, Gtk::PACK_SHRINK);
  column_.pack_start(fleet_, Gtk::PACK_SHRINK);
  column_.pack_start(tiles_, Gtk::PACK_SHRINK);
  column_.pack_start(list_, Gtk::PACK_SHRINK);
  board_.set_name("plan-board");
  board_.set_no_show_all(true);
  board_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  board_.add(column_);
  reloadWhenPulled(board_, [this] { fw::spawn(pullRefresh(this), kLogPrefix); });
  content_.set_name("plan-state");
  content_.set_no_show_all(true);
  content_.set_vexpand(true);
  // body_, content_ and board_ all expand, but build() leaves just one of them visible, so that
  // one gets the whole height. pull_ only shrinks, so it takes a thin row above the board.
  auto& stack = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  stack.pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  // Turns while a pull on the board waits for the new day.
  pull_.set_name("plan-pull");
  pull_.set_no_show_all(true);
  stack.pack_start(pull_, Gtk::PACK_SHRINK);
  stack.pack_start(content_, Gtk::PACK_EXPAND_WIDGET);
  stack.pack_start(board_, Gtk::PACK_EXPAND_WIDGET);
  add_.set_name("plan-add-order");
  add_.set_no_show_all(true);
  placeFloatingAddButton(add_);
  leaveRoomForFloatingButton(column_, add_);
  add_.signal_clicked().connect([this] { openOrderSheet(); });
  overlay_.add(stack);
  overlay_.add_overlay(add_);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Shown and hidden as a whole by build(); what is inside them shows with them.
  dateBar_.show_all_children();
  board_.show_all_children();
  // The first build comes last, when the widgets it fills and shows are all in place.
  ref_.rebuild();
}

ConcretePlanScreen::~ConcretePlanScreen() = default;

// An empty filter leaves the status unset instead of sending an empty one. The result keys both
// the provider and seen_, so the two must be asked with the same request. The organisation is the
// one the last build() stored.
PlanDayRequest ConcretePlanScreen::request() const {
  PlanDayRequest request;
  request.orgId = orgId_;
  request.date = date_;
  if (!status_.empty()) request.status = status_;
  return request;
}

void ConcretePlanScreen::stepDay(int days) {
  if (const std::optional<std::string> next = shiftPlanDay(date_, days)) showDay(*next);
}

// Today is worked out at the click and not kept from construction, so a screen left open past
// midnight moves to the new day.
void ConcretePlanScreen::showToday() { showDay(todayKey(container_)); }

// The day is taken unchecked. One that does not parse is still stored, and the chevrons then do
// nothing until another day is chosen.
void ConcretePlanScreen::showDay(std::string day) {
  date_ = std::move(day);
  ref_.rebuild();
}

void ConcretePlanScreen::showStatus(std::string status) {
  status_ = std::move(status);
  ref_.rebuild();  // the chips are replaced; released ones go after this handler
}

// Invalidates the shown request only; the other days in seen_ stay as they are. The watch in
// build() picks up the new value.
void ConcretePlanScreen::refresh() {
  syncSoon(container_);
  container_.invalidate(planDayProvider(request()));
}

// Without a window host above the screen the message is dropped.
void ConcretePlanScreen::say(const std::string& text) {
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(text);
}

// Both early returns come before the plan day is watched, so no day is asked for without the
// viewing right or an organisation. The organisation must be stored in orgId_ before request() is
// called further down.
void ConcretePlanScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const bool rightToLeft = language == "ar";
  bar_->setTitle(tr("planTitle", language));
  catalogue_.setTooltip(tr("w9oCatalogueTitle", language));
  print_.setTooltip(tr("planPrint", language));
  refresh_.setTooltip(tr("planRefresh", language));
  add_.setLabel(tr("planAddOrder", language));
  add_.set_tooltip_text(tr("planAddOrder", language));
  catalogue_.set_visible(ref_.watch(canReadConcreteCatalogueProvider));
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  // An absent id and an empty one both count as no organisation.
  const bool hasOrg = orgId_ && !orgId_->empty();
  // Without an organisation the right is not even watched; the watch on the organisation brings
  // build() back when one appears.
  add_.set_visible(hasOrg && ref_.watch(canRequestPlanningProvider));

  if (!ref_.watch(canViewPlanningProvider)) {
    // print() works from shown_, so it is cleared together with the hidden button and a later call
    // returns at once.
    shown_.reset();
    print_.hide();
    dateBar_.hide();
    board_.hide();
    content_.hide();
    body_.show();
    body_.display(*Gtk::make_managed<LiveEmpty>(container_, "planNoPermission"));
    return;
  }
  body_.hide();
  body_.clear();
  dateBar_.show();
  // The chevrons point the way they go: mirrored when the row runs right to left.
  back_.setGlyph(rightToLeft ? fw::ui::lucide::chevronRight : fw::ui::lucide::chevronLeft);
  forward_.setGlyph(rightToLeft ? fw::ui::lucide::chevronLeft : fw::ui::lucide::chevronRight);
  back_.setTooltip(tr("planPreviousPage", language));
  forward_.setTooltip(tr("planNextPage", language));
  today_.setLabel(tr("planToday", language));
  dayText_.set_text(formatPlanDate(date_));
  if (!hasOrg) {
    shown_.reset();
    print_.hide();
    board_.hide();
    content_.show();
    content_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
    return;
  }
  const PlanDayRequest key = request();
  const auto day = ref_.watch(planDayProvider(key));
  // Keeps one value per request, replaced whenever a newer one arrives, for as long as the screen
  // lives.
  if (day.hasValue()) seen_.insert_or_assign(key, day.requireValue());
  const auto seen = seen_.find(key);
  // Falls back to the last value of this same request, never to another day's. Stepping to a day
  // for the first time finds nothing and shows the loading view; stepping back to the day before
  // finds its entry and shows the board at once, even if it is being loaded again.
  shown_ = seen == seen_.end() ? std::nullopt : std::optional<PlanDay>(seen->second);
  print_.set_visible(shown_.has_value());
  // The error is tested before shown_, so a failed load replaces the board even when an earlier
  // value is at hand. That value stays in shown_, and with it the print button.
  if (day.hasError()) {
    fw::debugLog(kLogPrefix, "the plan day could not be loaded");
    board_.hide();
    content_.show();
    content_.display(*Gtk::make_managed<LiveError>(container_, [this] { refresh(); }));
  } else if (!shown_) {
    board_.hide();
    content_.show();
    content_.display(*Gtk::make_managed<LiveLoading>(container_));
  } else {
    content_.hide();
    content_.clear();
    fillBoard(*shown_, language);
    board_.show();
  }
}

// All chips are made anew on each build, so their labels follow the language and their selection
// follows status_.
void ConcretePlanScreen::buildChips(const std::string& language) {
  fw::ui::releaseChildren(chips_);
  for (const char* status : kChipStatuses) {
    const std::string value = status;
    const std::string label = value.empty() ? tr("missionsAll", language) : tr(orderStatusKey(value), language);
    auto* chip = Gtk::make_managed<fw::ui::Chip>(label);
    chip->set_name("plan-chip-" + (value.empty() ? std::string("all") : value));
    // Selected before the handler is connected, so setting the state here cannot call showStatus()
    // and start another build.
    chip->setSelected(value == status_);
    chip->signal_toggled().connect([this, value] { showStatus(value); });
    chips_.pack_start(*chip, Gtk::PACK_SHRINK);
  }
  // New GTK 3 widgets start hidden, and these were made after the constructor's show calls.
  chips_.show_all();
}

void ConcretePlanScreen::fillBoard(const PlanDay& day, const std::string& language) {
  buildChips(language);
  strip_.setAggregates(day.summary);
  const PlanDaySummary& s = day.summary;
  // Assigned over available: 3 assigned trucks and 8 available ones read "3/8".
  trucks_.set(tr("planTrucks", language),
              std::to_string(s.assignedTruckCount) + "/" + std::to_string(s.availableTruckCount), std::nullopt);
  orders_.set(tr("planOrders", language), std::to_string(s.requestCount), std::nullopt);
  pumps_.set(tr("planPump", language), std::to_string(s.pumpRequiredCount), std::nullopt);
  if (day.orders.empty()) {
    // With no filter the day itself is empty; with one, orders may exist under another status, so
    // the text speaks of results instead.
    list_.display(*Gtk::make_managed<LiveEmpty>(container_, status_.empty() ? "planDayEmpty" : "missionsNoResults"));
    return;
  }
  auto& cards = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  // Cards keep the order of day.orders. Each order gathers its own trips by requestId: an order
  // without trips still gets a card with an empty list, and a trip whose order is not in the list,
  // for instance because of the filter, appears nowhere.
  for (const ConcreteOrder& order : day.orders) {
    std::vector<ConcreteTrip> trips;
    for (const ConcreteTrip& trip : day.trips)
      if (trip.requestId == order.id) trips.push_back(trip);
    auto& card = *Gtk::make_managed<PlanOrderCard>(container_, order, trips, language);
    // The route is built now and captured by value, because the order belongs to a day that the
    // next build replaces. An empty route makes the click do nothing.
    card.signal_clicked().connect([this, route = recordRoute("/more/plan/", order.id)] {
      if (!route.empty()) router_.push(route);
    });
    cards.pack_start(card, Gtk::PACK_SHRINK);
  }
  list_.display(cards);
}

// The page builder captures the container's address and not the screen, so it depends only on the
// container still being there.
void ConcretePlanScreen::openCatalogue() {
  router_.pushDetached("/more/plan/catalogue",
                       [container = &container_](fw::Router& router, const fw::RouteMatch&) -> Gtk::Widget* {
                         return Gtk::make_managed<ConcreteCatalogueScreen>(*container, router);
                       });
}

void ConcretePlanScreen::openOrderSheet() {
  if (!orgId_ || orgId_->empty()) return;
  // Covers a failure to open the sheet, which the user is told about in a message.
  try {
    // The screen does not wait: the sheet refreshes the plan days itself.
    fw::spawn(sheetClosed(showOrderCreateSheet(*this, container_, *orgId_, date_)), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the order sheet did not open: ") + e.what());
    say(tr("planNotAvailable", container_.read(localeProvider)));
  }
}

fw::Task<void> ConcretePlanScreen::pickDay(ConcretePlanScreen* self) {
  // Taken before the wait, while the screen is certain to exist; afterwards self may dangle and
  // only the token can tell.
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  // A stored day that does not parse opens the picker on the computer's local today.
  const Glib::Date shown = planDayOf(self->date_).value_or(dayOfDateTime(Glib::DateTime::create_now_local()));
  // Glib::Date adds and subtracts in place, so each limit is worked out on its own copy of the
  // shown day.
  fw::Task<std::optional<Glib::Date>> picking =
      askDay(self, "plan-day-dialog", language, tr("planDate", language), shown,
             Glib::Date(shown).subtract_days(kPickerReach), Glib::Date(shown).add_days(kPickerReach));
  const std::optional<Glib::Date> day = co_await std::move(picking);
  // The token is tested before anything reaches self. No day means that none was chosen, and the
  // shown one stays.
  if (!alive || !day) co_return;
  self->showDay(fw::ui::DatePicker::isoDay(*day).raw());
}

// What the failure path needs is gathered before the wait: the language is a local copy, and self
// is used again only if the token still holds.
fw::Task<void> ConcretePlanScreen::print(ConcretePlanScreen* self) {
  if (!self->shown_) co_return;
  fw::ProviderContainer& container = self->container_;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = container.read(localeProvider);
  std::exception_ptr failure;
  try {
    fw::Task<void> printing =
        printPlan(self->date_, *self->shown_, planPrintLabels(language), language == "ar",
                  container.read(printingClientProvider), container.read(planPrintFontDirProvider));
    co_await std::move(printing);
  } catch (...) {
    // Kept instead of handled here, so that logging and the message follow in one place after the
    // try block.
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // Logged even when the screen has gone; only the message needs the screen.
  fw::logFailure(kLogPrefix, "printing the day", failure);
  if (alive) self->say(failureText(language, failure, "planPrintFailed"));
}

fw::Task<void> ConcretePlanScreen::pullRefresh(ConcretePlanScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  // Fixed before the wait, so stepping to another day meanwhile does not change which day this
  // pull waits for.
  const PlanDayRequest key = self->request();
  // One pull at a time: a second one during the wait ends here, as does a pull without an
  // organisation.
  if (self->pulling_ || !key.orgId || key.orgId->empty()) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  self->pulling_ = true;
  self->pull_.show();
  syncSoon(*container);
  // Has to come before awaitSettled(), which could otherwise settle on the value already held.
  container->invalidate(planDayProvider(key));
  // A failed load must not leave this coroutine as an exception, or the lines that reset pulling_
  // would be skipped and later pulls ignored. build() shows the error by itself.
  fw::Task<void> refreshTried =
      bestEffort(kLogPrefix, "the plan day was not refreshed",
                 awaitSettled(*container, planDayProvider(key), self->lifetime_.cancellable()));
  co_await std::move(refreshTried);
  // The flag and the progress line went with the screen, so there is nothing left to reset.
  if (!alive) co_return;
  self->pulling_ = false;
  self->pull_.hide();
}

}  // namespace app
