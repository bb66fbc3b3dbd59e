/*
 * Runs the screen of one order: it shows the order with its deliveries and carries out the actions
 * chosen on them. build watches the order and the rights, keeps the last loaded detail in shown_
 * and replaces the body, the menu and the add button's visibility. Clicks start coroutines through
 * orderAction, tripAction or decide, which ask in a dialog first and mostly write through run. A
 * successful write refreshes the order's data, which brings control back to build. Since the
 * screen can go away during any wait, the coroutines test their lifetime token before touching it
 * again.
 */
#include "features/concrete_trips/order_screen.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/menu_tooltip.h>
#include <ui/window_host.h>

#include <algorithm>
#include <any>
#include <cstdio>
#include <exception>
#include <utility>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/day_time_dialogs.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/floating_add_button.h"
#include "components/history_widgets.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/plan_day_range.h"
#include "components/plan_stat_tile.h"
#include "components/role_aware_error.h"
#include "components/scroll_keeping.h"
#include "components/theme/ops_dark.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/planning_rights.h"
#include "data/dispatch/plan_rules.h"
#include "data/orgs/org_providers.h"
#include "data/sync/sync_soon.h"
#include "features/concrete_trips/cancel_order_dialog.h"
#include "features/concrete_trips/delivery_card.h"
#include "features/concrete_trips/delivery_sheet.h"
#include "features/concrete_trips/order_history_sheet.h"
#include "features/concrete_trips/order_screen_hooks.h"
#include "features/concrete_trips/trip_journal_sheet.h"
#include "features/concrete_trips/volume_note_sheet.h"
#include "features/lab/confirm_delivery_with_quality.h"
#include "features/lab/delivery_outcome_sheet.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "order screen: ";

// A write whose result the screen does not read.
template <class T>
fw::Task<void> discarding(fw::Task<T> write) {
  // Taking the task by value keeps it in this frame until it ends. Only the result is dropped: an
  // exception still reaches whoever awaits, which run relies on to report a failed write.
  co_await std::move(write);
}

// The text a failed write shows: a concrete failure's message, else "planSaveFailed";
// any other failure as failureText reads it.
std::string writeFailureText(const std::string& language, const std::exception_ptr& failure) {
  return refusalOrFailureText(language, failure, "planSaveFailed");
}

// The order as the delivery sheet reads it: with the totals of its detail, which the
// order record itself may not carry.
ConcreteOrder sheetOrder(const PlanOrderDetail& detail) {
  ConcreteOrder order = detail.request;
  order.aggregates = detail.aggregates;
  return order;
}

}  // namespace

ConcreteOrderScreen::ConcreteOrderScreen(fw::ProviderContainer& container, fw::Router& router, std::string orderId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      orderId_(std::move(orderId)),
      refresh_(fw::ui::lucide::refreshCw, tr("planRefresh", container.read(localeProvider))),
      add_(tr("planAddDelivery", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab,
           fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("order-screen");
  opsDark(*this);
  const std::string language = container.read(localeProvider);
  refresh_.set_name("order-refresh");
  refresh_.signal_clicked().connect([this] { refresh(); });
  menu_.set_name("order-menu");
  menu_.set_relief(Gtk::RELIEF_NONE);
  menu_.set_tooltip_text(tr("planOrderMenu", language));
  menu_.add(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::ellipsisVertical));
  menuPopover_.add(menuEntries_);
  menu_.set_popover(menuPopover_);
  fw::ui::quietTooltipWhileOpen(menu_);
  OpsAppBarParts parts;
  parts.actions = {&refresh_, &menu_};
  parts.backTooltip = tr("routeBack", language);
  fw::ui::AppBar& bar = opsAppBar("order-bar", tr("planTitle", language), parts);
  bar.showBack(offersBackStep(container_, router_));
  bar.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar, Gtk::PACK_SHRINK);
  add_.set_name("plan-add-delivery");
  placeFloatingAddButton(add_);
  add_.signal_clicked().connect([this] {
    // Nothing opens before an order has been loaded. The sheet gets a copy made at the click, so
    // it starts from the latest detail in shown_.
    if (shown_) fw::spawn(discarding(showDeliverySheet(*this, container_, sheetOrder(*shown_))), kLogPrefix);
  });
  slot_.set_vexpand(true);
  overlay_.add(slot_);
  overlay_.add_overlay(add_);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Last, because build fills slot_, sets the visibility of menu_ and add_, and needs them already
  // placed.
  ref_.rebuild();
}

void ConcreteOrderScreen::refresh() {
  // Serves the refresh button and the error view's retry alike: a sync is requested, and the order
  // is dropped so that the watch in build reads it again.
  syncSoon(container_);
  container_.invalidate(planOrderProvider(orderId_));
}

void ConcreteOrderScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto detail = ref_.watch(planOrderProvider(orderId_));
  const bool canAllocate = ref_.watch(canAllocateTripsProvider);
  // shown_ is replaced but never cleared, so the menu and the add button keep working on the last
  // loaded order while a reload runs or has failed.
  if (detail.hasValue()) shown_ = detail.requireValue();
  // An update rebuilds the body: the reader stays where they were, also when the loading
  // view stood in between (a change of the offline rows reloads the order that way).
  if (body_) {
    // The position has to be read before the old body is cleared. Example: with scrolled_ at 600,
    // a body of height 900 on a page of 500 reaches only 400, so 600 is kept; at height 1500 it
    // reaches 1000, and the reader's current position is taken instead.
    Glib::RefPtr<Gtk::Adjustment> shown = body_->get_vadjustment();
    // A body not laid out yet as tall as that was not put back there: the place stays.
    if (shown->get_upper() - shown->get_page_size() >= scrolled_) scrolled_ = shown->get_value();
  }
  // The scroller is about to be removed from slot_. body sets the pointer again; under the error
  // or loading view it stays null, so the next build reads no position from a removed widget.
  body_ = nullptr;
  clearHistoryBox(slot_);
  if (detail.hasError()) {
    fw::debugLog(kLogPrefix, "the order could not be loaded");
    // An error takes the whole slot even if an earlier detail is still in shown_; the detail then
    // serves only the menu and the add button.
    slot_.pack_start(*Gtk::make_managed<RoleAwareError>(
                         container_, detail.exception(), [this] { refresh(); }, LoadedSubject::record),
                     Gtk::PACK_EXPAND_WIDGET);
  } else if (!detail.hasValue() || (detail.isLoading() && !detail.isRefreshing())) {
    // Loading that is not a refresh replaces the body even when an older value exists. During a
    // refresh the old body stays in view.
    slot_.pack_start(*Gtk::make_managed<LiveLoading>(container_), Gtk::PACK_EXPAND_WIDGET);
  } else {
    slot_.pack_start(body(detail.requireValue(), language), Gtk::PACK_EXPAND_WIDGET);
    // The new scroller starts at the top, so the remembered position is handed over for it to be
    // restored.
    if (body_) keepScrolledTo(*body_, scrolled_);
  }
  slot_.show_all();
  menu_.set_visible(shown_.has_value());
  if (shown_) buildMenu(shown_->request, language);
  // Four conditions must hold: the right to allocate trips, a loaded order, an order not closed,
  // and one past its approval.
  add_.set_visible(canAllocate && shown_ && !shown_->request.isClosed() && !waitsForApproval(shown_->request.status));
}

void ConcreteOrderScreen::buildMenu(const ConcreteOrder& order, const std::string& language) {
  clearHistoryBox(menuEntries_);
  // The rights are watched, not just read, so gaining or losing one rebuilds the menu.
  const std::vector<std::string> values =
      orderMenuValues(order, ref_.watch(canManagePlanOrdersProvider), ref_.watch(canApprovePlanProvider));
  for (const std::string& value : values) {
    // Whatever is not named here gets the cancel text. A new value in orderMenuValues therefore
    // needs its own case here as well as a branch in orderAction.
    const char* key = value == "history"     ? "planHistoryOrder"
                      : value == "edit"      ? "cordEdit"
                      : value == "duplicate" ? "cordDuplicate"
                                             : "cordCancel";
    auto& item = *Gtk::make_managed<Gtk::Button>();
    item.set_name("order-menu-" + value);
    item.set_relief(Gtk::RELIEF_NONE);
    item.set_size_request(-1, 48);
    item.add(historyLabel("order-menu-text", tr(key, language)));
    // The value is captured by copy, since the vector it comes from is gone by the time of the
    // click. The popover closes first, so it does not stay open over the dialog of the action.
    item.signal_clicked().connect([this, value] {
      menuPopover_.popdown();
      onOrderAction(value);
    });
    menuEntries_.pack_start(item, Gtk::PACK_SHRINK);
  }
  menuEntries_.show_all();
}

Gtk::Widget& ConcreteOrderScreen::body(const PlanOrderDetail& detail, const std::string& language) {
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // Tells build that a scrolling body exists, both for restoring its position now and for reading
  // it at the next rebuild.
  body_ = &scroller;
  scroller.set_name("order-body");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(12);
  leaveRoomForFloatingButton(column, add_);
  const ConcreteOrder& order = detail.request;
  if (waitsForApproval(order.status)) {
    // Someone who may approve gets the button; anyone else gets a note that the order is waiting.
    // Past approval, neither appears.
    if (ref_.watch(canApprovePlanProvider)) {
      auto& approve = *Gtk::make_managed<fw::ui::ActionButton>(
          tr("planApprove", language), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::circleCheck);
      approve.set_name("plan-approve");
      approve.set_size_request(-1, 56);
      applyFixedStyle(approve,
                      "button { background-image: none; background-color: #16A34A; color: #FFFFFF; "
                      "font-size: 17px; font-weight: 800; }");
      approve.signal_clicked().connect([this] {
        // The order is read from shown_ at the click and passed by value, so a rebuild while the
        // decision dialog is open does not change the one being decided.
        if (shown_) fw::spawn(decide(this, lifetime_.token(), shown_->request), kLogPrefix);
      });
      column.pack_start(approve, Gtk::PACK_SHRINK);
    } else {
      auto& waiting = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 10);
      waiting.set_name("plan-waiting-approval");
      waiting.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::clock), Gtk::PACK_SHRINK);
      waiting.pack_start(historyLabel("plan-waiting-approval-text", tr("planWaitingApproval", language)),
                         Gtk::PACK_EXPAND_WIDGET);
      column.pack_start(waiting, Gtk::PACK_SHRINK);
    }
  }
  column.pack_start(orderCard(order, language), Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<PlanAggregateStrip>(container_, detail.aggregates), Gtk::PACK_SHRINK);
  column.pack_start(historyLabel("order-deliveries-title",
                                 tr("planDeliveries", language) + " (" + std::to_string(detail.trips.size()) + ")",
                                 "* { font-size: 16px; font-weight: 800; }"),
                    Gtk::PACK_SHRINK);
  for (const ConcreteTrip& trip : detail.trips) {
    // Stays empty for a trip without a vehicle, which leaves the card no live view to open.
    std::function<void()> live;
    if (trip.vehicleId && !trip.vehicleId->empty())
      live = [this, vehicle = *trip.vehicleId] {
        // An empty route means there is no address to go to, and the click then does nothing.
        if (const std::string route = recordRoute("/vehicles/", vehicle, "/live"); !route.empty()) router_.push(route);
      };
    // The trip is captured by copy because the card's callback outlives this loop and the detail
    // it reads from.
    column.pack_start(
        *Gtk::make_managed<DeliveryCard>(
            container_, trip, [this, trip](const std::string& value) { onTripAction(trip, value); }, std::move(live)),
        Gtk::PACK_SHRINK);
  }
  if (detail.trips.empty())
    column.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "planNoDeliveries"), Gtk::PACK_SHRINK);
  scroller.add(column);
  return scroller;
}

void ConcreteOrderScreen::say(const std::string& text) {
  // Outside a window host there is nowhere to show the message, and it is dropped.
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(text);
}

void ConcreteOrderScreen::sayKey(const char* key) { say(tr(key, container_.read(localeProvider))); }

void ConcreteOrderScreen::onOrderAction(const std::string& value) {
  // The token travels beside the raw pointer: the coroutine can outlast the screen, and the token
  // is how it finds out.
  if (shown_) fw::spawn(orderAction(this, lifetime_.token(), shown_->request, value), kLogPrefix);
}

void ConcreteOrderScreen::onTripAction(const ConcreteTrip& trip, const std::string& value) {
  fw::spawn(tripAction(this, lifetime_.token(), trip, value), kLogPrefix);
}

fw::Task<void> ConcreteOrderScreen::run(ConcreteOrderScreen* self, fw::LifetimeToken alive,
                                        std::function<fw::Task<void>()> write, const char* savedKey) {
  // The container reference and the order id are taken before the wait, because self may be gone
  // after it while the refresh still needs both.
  fw::ProviderContainer& container = self->container_;
  const std::string orderId = self->orderId_;
  std::exception_ptr failure;
  try {
    // write is called inside the try, so a failure while the task is being made is reported like
    // one raised while it runs.
    fw::Task<void> writing = write();
    co_await std::move(writing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    fw::debugLog(kLogPrefix, "a write failed");
    if (alive) self->say(writeFailureText(container.read(localeProvider), failure));
    co_return;
  }
  // The refresh does not depend on the screen: the write has changed the order, so its data is
  // renewed even if the reader has left. Only the message needs the screen alive.
  refreshAfterOrderAction(container, orderId);
  if (alive) self->sayKey(savedKey);
}

fw::Task<void> ConcreteOrderScreen::decide(ConcreteOrderScreen* self, fw::LifetimeToken alive, ConcreteOrder order) {
  // The dialog is supplied through a provider and may be absent; the reader is then told so and
  // nothing is written.
  const PlanningDecisionOpener opener = self->container_.read(planningDecisionProvider);
  if (!opener) {
    fw::debugLog(kLogPrefix, "no planning decision dialog to open");
    self->sayKey("planNotAvailable");
    co_return;
  }
  fw::Task<std::optional<PlanningDecision>> deciding = opener(*self, self->container_, order);
  const std::optional<PlanningDecision> decision = co_await std::move(deciding);
  // No decision means the dialog was left without an answer. The token is tested first, as the
  // next line goes through self.
  if (!alive || !decision) co_return;
  std::shared_ptr<ConcreteRepository> repository = self->container_.read(concreteRepositoryProvider);
  const std::string id = order.id;
  const PlanningDecision chosen = *decision;
  // The lambda holds its own copies, and the shared pointer keeps the repository alive until the
  // write has ended, whatever happens to the screen.
  fw::Task<void> running = run(self, alive, [repository, id, chosen]() -> fw::Task<void> {
    // A refusal is written as a cancellation of the order with the reason given. Both outcomes go
    // through run and share its default saved message.
    if (!chosen.approve) return discarding(repository->cancelOrder(id, chosen.reason));
    OrderApproval approval;
    approval.confirmedDate = chosen.confirmedDate;
    approval.confirmedWindowStart = chosen.confirmedWindowStart;
    return discarding(repository->approveOrder(id, std::move(approval)));
  });
  co_await std::move(running);
}

fw::Task<void> ConcreteOrderScreen::orderAction(ConcreteOrderScreen* self, fw::LifetimeToken alive, ConcreteOrder order,
                                                std::string value) {
  fw::ProviderContainer& container = self->container_;
  const std::string language = container.read(localeProvider);
  std::shared_ptr<ConcreteRepository> repository = container.read(concreteRepositoryProvider);
  if (value == "history") {
    // The value is one of those made by orderMenuValues; any other matches no branch and does
    // nothing.
    fw::Task<std::any> showing = showOrderHistorySheet(*self, container, order);
    co_await std::move(showing);
  } else if (value == "edit") {
    const OrderEditOpener opener = container.read(orderEditSheetProvider);
    if (!opener) {
      fw::debugLog(kLogPrefix, "no order sheet to open");
      self->sayKey("planNotAvailable");
      co_return;
    }
    fw::Task<bool> editing =
        opener(*self, container, container.read(effectiveOrgIdProvider).value_or(""), order.deliveryDate, order);
    const bool saved = co_await std::move(editing);
    // The sheet answers true only for a save, so closing it without one stays silent.
    if (alive && saved) self->sayKey("planSaved");
  } else if (value == "duplicate") {
    const Glib::Date today = dayOfDateTime(Glib::DateTime::create_now_local());
    // The picker opens on the order's own delivery day, or on today if that day cannot be read;
    // the days on offer are counted from today.
    fw::Task<std::optional<Glib::Date>> picking =
        askDay(self, "order-duplicate-day", language, tr("cordDuplicateDate", language),
               planDayOf(order.deliveryDate).value_or(today), planFirstDay(today), planLastDay(today));
    const std::optional<Glib::Date> day = co_await std::move(picking);
    if (!alive || !day) co_return;
    char text[16];
    // Zero padding gives a fixed width of ten characters for a four-digit year, so month 3 is
    // written 03. The month is an enumeration and is cast to match %d.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day->get_year(), static_cast<int>(day->get_month()),
                  day->get_day());
    // Empty until the server has answered. The failure branch below returns, so copy holds an
    // order wherever it is read later.
    std::optional<ConcreteOrder> copy;
    std::exception_ptr failure;
    try {
      fw::Task<ConcreteOrder> duplicating = repository->duplicateOrder(order.id, text);
      copy = co_await std::move(duplicating);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      fw::debugLog(kLogPrefix, "duplicating failed");
      if (alive) self->say(writeFailureText(language, failure));
      co_return;
    }
    // As in run, the data is refreshed before the token is tested, because the copy exists even if
    // the screen has closed.
    refreshAfterOrderDuplicated(container);
    if (!alive) co_return;
    self->sayKey("cordDuplicated");
    // The copy takes this screen's place in the router instead of being pushed over it. The
    // message comes first, while the screen is still in its window. Without an id or a route the
    // reader stays on the source order.
    if (!copy->id.empty()) {
      if (const std::string route = recordRoute("/more/plan/", copy->id); !route.empty()) self->router_.replace(route);
    }
  } else if (value == "cancel") {
    fw::Task<std::optional<std::string>> asking = askCancelOrderReason(*self, container);
    const std::optional<std::string> reason = co_await std::move(asking);
    // Leaving the dialog without a reason cancels nothing.
    if (!alive || !reason) co_return;
    const std::string why = *reason;
    const std::string id = order.id;
    fw::Task<void> running = run(
        self, alive, [repository, id, why] { return discarding(repository->cancelOrder(id, why)); }, "cordCancelled");
    co_await std::move(running);
  }
}

fw::Task<void> ConcreteOrderScreen::tripAction(ConcreteOrderScreen* self, fw::LifetimeToken alive, ConcreteTrip trip,
                                               std::string value) {
  fw::ProviderContainer& container = self->container_;
  const std::string language = container.read(localeProvider);
  std::shared_ptr<ConcreteRepository> repository = container.read(concreteRepositoryProvider);
  const std::string id = trip.id;
  const std::string orderId = self->orderId_;
  // An empty vehicle id is turned into none, so "route" and "gps" need a single test.
  const std::optional<std::string> vehicle =
      trip.vehicleId && !trip.vehicleId->empty() ? trip.vehicleId : std::optional<std::string>();
  // rfind from position 0 can match only at the start, which makes it a prefix test. The prefix is
  // 7 characters long, so "status:x" gives "x" as the status to move to.
  if (value.rfind("status:", 0) == 0) {
    const std::string to = value.substr(7);
    fw::Task<void> running =
        run(self, alive, [repository, id, to] { return discarding(repository->moveTrip(id, to, std::nullopt)); });
    co_await std::move(running);
  } else if (value == "confirm") {
    VolumeNoteProps props;
    props.title = tr("planConfirm", language);
    props.quantityLabel = tr("planActualVolume", language);
    // The planned volume is the starting value, so a load delivered as planned needs no typing.
    props.initialQuantity = trip.plannedVolumeM3;
    props.noteLabel = tr("planNotes", language);
    fw::Task<std::optional<VolumeNote>> asking = showVolumeNoteSheet(*self, container, std::move(props));
    const std::optional<VolumeNote> answer = co_await std::move(asking);
    if (!alive || !answer) co_return;
    const VolumeNote note = *answer;
    // This confirmation does not go through run: the helper receives the write, the token and both
    // volumes, and its answer decides on the refresh. That refresh uses only the container and the
    // copied order id, so it needs no test of the token.
    fw::Task<bool> confirming = confirmDeliveryWithQuality(
        *self, container, alive, [repository, id, note] { return repository->confirmTrip(id, note.volume, note.note); },
        note.note, id, note.volume, trip.plannedVolumeM3);
    if (co_await std::move(confirming)) refreshAfterOrderAction(container, orderId);
  } else if (value == "outcome") {
    // The form starts from the delivered volume if there is one, else from the planned one:
    // planned 8 with 7.5 delivered opens at 7.5.
    fw::Task<std::optional<OutcomeResult>> recording =
        showDeliveryOutcomeSheet(*self, container, id, trip.deliveredVolumeM3.value_or(trip.plannedVolumeM3));
    if (co_await std::move(recording)) refreshAfterDeliveryOutcome(container, orderId);
  } else if (value == "edit") {
    // Passing the trip opens the add button's sheet in edit mode. It is spawned and not awaited,
    // as nothing here depends on its result.
    if (self->shown_)
      fw::spawn(discarding(showDeliverySheet(*self, container, sheetOrder(*self->shown_), trip)), kLogPrefix);
  } else if (value == "cancel") {
    fw::Task<std::optional<std::string>> asking =
        askText(*self, container, tr("planReason", language), tr("planCancelDelivery", language));
    const std::optional<std::string> reason = co_await std::move(asking);
    if (!alive || !reason) co_return;
    const std::string why = *reason;
    fw::Task<void> running =
        run(self, alive, [repository, id, why] { return discarding(repository->cancelTrip(id, why)); });
    co_await std::move(running);
  } else if (value == "correct") {
    VolumeNoteProps props;
    props.title = tr("planCorrect", language);
    props.quantityLabel = tr("planActualVolume", language);
    // A correction starts from what was recorded as delivered, unlike "confirm", which starts from
    // the plan. The note field asks for the reason here, and its text goes to the repository ahead
    // of the volume.
    props.initialQuantity = trip.deliveredVolumeM3.value_or(trip.plannedVolumeM3);
    props.noteLabel = tr("planReason", language);
    props.minimumNote = 10;
    fw::Task<std::optional<VolumeNote>> asking = showVolumeNoteSheet(*self, container, std::move(props));
    const std::optional<VolumeNote> answer = co_await std::move(asking);
    if (!alive || !answer) co_return;
    const VolumeNote note = *answer;
    fw::Task<void> running = run(self, alive, [repository, id, note] {
      return discarding(repository->correctTrip(id, note.note.value_or(""), note.volume));
    });
    co_await std::move(running);
  } else if (value == "cancelDelivered") {
    // Like the planning decision, this sheet comes from a provider that may hold none; the reader
    // is told and the trip stays as it is.
    const CancelDeliveredOpener opener = container.read(cancelDeliveredSheetProvider);
    if (!opener) {
      fw::debugLog(kLogPrefix, "no sheet to cancel a delivered load");
      self->sayKey("planNotAvailable");
      co_return;
    }
    fw::Task<std::optional<CancelDelivered>> asking = opener(*self, container, trip);
    const std::optional<CancelDelivered> answer = co_await std::move(asking);
    if (!alive || !answer) co_return;
    const CancelDelivered cancel = *answer;
    fw::Task<void> running = run(self, alive, [repository, id, cancel] {
      return discarding(repository->cancelDeliveredTrip(id, cancel.reason, cancel.mediaIds));
    });
    co_await std::move(running);
  } else if (value == "route") {
    // Without a vehicle there is no track to play back, so the action does nothing.
    if (vehicle) self->router_.push("/trips/playback", *vehicle);
  } else if (value == "gps") {
    if (vehicle) {
      if (const std::string route = recordRoute("/vehicles/", *vehicle, "/live"); !route.empty())
        self->router_.push(route);
    }
  } else if (value == "journal") {
    fw::spawn(discarding(showTripJournalSheet(*self, container, trip)), kLogPrefix);
  } else if (value == "media") {
    // The trip's id goes through recordRoute, and an empty result leaves the reader on this
    // screen. "note" below works the same way.
    if (const std::string route = recordRoute("/more/plan/trip/", id, "/media"); !route.empty())
      self->router_.push(route);
  } else if (value == "note") {
    if (const std::string route = recordRoute("/more/plan/trip/", id, "/note"); !route.empty())
      self->router_.push(route);
  }
}

}  // namespace app
