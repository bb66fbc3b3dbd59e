/*
 * Shows the form that adds a delivery to an order or edits an existing one, and writes the result.
 * Construction fills plain fields from the order and trip; pickers change those fields, and build
 * redraws the widgets from them and from watched providers. Saving is a coroutine: quantity check,
 * dispatch gate, a reason when an edited trip gets another truck or driver, then the repository
 * calls. A refusal returns to the form with its issues and perhaps override boxes, whose ticks go
 * out with the next save. Both coroutines check a lifetime token after waiting, before they touch
 * the sheet again.
 */
#include "features/concrete_trips/delivery_sheet.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/date_format.h"
#include "base/time/org_time.h"
#include "components/assignment_reason_dialog.h"
#include "components/day_time_dialogs.h"
#include "components/fixed_style.h"
#include "components/fleet_values.h"
#include "components/history_widgets.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/plan_day_range.h"
#include "components/show_ops_sheet.h"
#include "data/concrete/concrete_labels.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/planning_rights.h"
#include "data/concrete_trips/delivery_sheet_start.h"
#include "data/dispatch/dispatch_block_text.h"
#include "data/dispatch/dispatch_readiness_provider.h"
#include "data/dispatch/trip_draft.h"
#include "data/dispatch/trip_patch.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "features/concrete/mix_sheet.h"
#include "features/dispatch/dispatch_gate.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "delivery sheet: ";
constexpr const char* kIssueCss = "* { font-size: 13px; color: #F59E0B; }";
// The options of the status picker, in the order they are listed.
constexpr const char* kTripStatuses[] = {"planned", "loading",   "loaded",   "in_transit",
                                         "arrived", "delivered", "cancelled"};

FleetField notesField(const std::string& language) {
  FleetField field;
  field.key = "delivery-notes";
  field.label = tr("planNotes", language);
  field.kind = FleetFieldKind::multiline;
  return field;
}

// The form keeps "" for nothing chosen, while the readiness lookup, the draft and the reassignment
// are given an empty optional.
std::optional<std::string> noneIfEmpty(const std::string& id) {
  return id.empty() ? std::nullopt : std::optional<std::string>(id);
}

}  // namespace

// The base class is initialised first, so the title can still read trip before it is moved into
// trip_. An empty clock is replaced by the local current time; passing one fixes what the sheet
// takes as now.
DeliverySheet::DeliverySheet(fw::ProviderContainer& container, ConcreteOrder order, std::optional<ConcreteTrip> trip,
                             Clock clock)
    : OpsSheet(container,
               trip ? tr("planEditDelivery", container.read(localeProvider)) + " · #" + std::to_string(trip->tripNumber)
                    : tr("planAddDelivery", container.read(localeProvider)),
               {}),
      container_(container),
      order_(std::move(order)),
      trip_(std::move(trip)),
      clock_(clock ? std::move(clock) : Clock([] { return Glib::DateTime::create_now_local(); })),
      truckPicker_(container),
      quantity_("delivery-quantity", tr("planQuantity", container.read(localeProvider))),
      driverPicker_(container),
      mixPicker_(container),
      statusPicker_(container),
      notes_(notesField(container.read(localeProvider)), container.read(localeProvider)),
      save_(tr("planSave", container.read(localeProvider)), fw::ui::ActionButton::Kind::filled),
      cancel_(tr("planCancel", container.read(localeProvider)), fw::ui::ActionButton::Kind::outlined),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  // Gives the starting values for both modes, so the rest of the constructor does not ask whether
  // this is an add or an edit.
  const DeliverySheetStart start = deliverySheetStart(order_, trip_, clock_());
  truckId_ = start.vehicleId;
  driverId_ = start.driverId;
  mixId_ = start.mixId;
  status_ = start.status;
  // departure_ is kept in the organisation's time zone from here on; the day and time dialogs read
  // their parts directly from it.
  departure_ = orgWallClock(start.departure);
  quantity_.setText(start.quantity);
  quantity_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  notes_.setText(start.notes);

  trucksSlot_.set_name("delivery-trucks-slot");
  truckPicker_.set_name("delivery-trucks");
  truckToday_.set_name("delivery-truck-today");
  truckToday_.set_xalign(0.0f);
  applyFixedStyle(truckToday_, kHistoryMetaCss);
  departureButton_.set_name("delivery-departure");
  departureButton_.set_relief(Gtk::RELIEF_NONE);
  auto& departureRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  departureRow.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::clock), Gtk::PACK_SHRINK);
  departureLabel_.set_xalign(0.0f);
  departureValue_.set_name("delivery-departure-value");
  departureValue_.set_xalign(0.0f);
  departureText_.pack_start(departureLabel_, Gtk::PACK_SHRINK);
  departureText_.pack_start(departureValue_, Gtk::PACK_SHRINK);
  departureRow.pack_start(departureText_, Gtk::PACK_EXPAND_WIDGET);
  departureButton_.add(departureRow);
  departureButton_.signal_clicked().connect([this] { pickDeparture(); });
  driverPicker_.set_name("delivery-drivers");
  blocks_.set_name("delivery-blocks");
  mixPicker_.set_name("delivery-mixes");
  statusPicker_.set_name("delivery-status");
  notes_.set_name("delivery-notes");
  issuesBox_.set_name("delivery-issues");
  acceptCapacityBox_.set_name("delivery-accept-capacity");
  acceptAllocationBox_.set_name("delivery-accept-allocation");
  // Only a click by the user writes the flag. While build sets the boxes, settingBoxes_ is true
  // and the signal is ignored.
  acceptCapacityBox_.signal_toggled().connect([this] {
    if (!settingBoxes_) acceptCapacity_ = acceptCapacityBox_.get_active();
  });
  acceptAllocationBox_.signal_toggled().connect([this] {
    if (!settingBoxes_) acceptAllocation_ = acceptAllocationBox_.get_active();
  });
  errorLine_.set_name("delivery-error");
  errorLine_.set_xalign(0.0f);
  errorLine_.set_line_wrap(true);
  applyFixedStyle(errorLine_, "* { color: #DC3545; }");
  save_.set_name("delivery-save");
  cancel_.set_name("delivery-cancel");
  save_.signal_clicked().connect([this] { save(); });
  cancel_.signal_clicked().connect([this] {
    if (auto* modal = enclosingModal(*this)) modal->close();
  });
  buttons_.set_homogeneous(true);
  buttons_.pack_start(save_, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(cancel_, Gtk::PACK_EXPAND_WIDGET);

  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{
           &trucksSlot_, &truckToday_, &quantity_, &departureButton_, &driverPicker_, &blocks_, &mixPicker_,
           &statusPicker_, &notes_, &issuesBox_, &acceptCapacityBox_, &acceptAllocationBox_, &errorLine_, &buttons_})
    addChild(*part);
  // Has to come before the first build, which hides the parts that do not apply; showing
  // everything afterwards would bring them back.
  show_all_children();
  ref_.rebuild();
}

// Brings every widget in line with the fields and watched providers. Code that changes a field
// with a visible effect elsewhere calls ref_.rebuild() instead of updating widgets itself.
void DeliverySheet::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  buildTrucks(language, orgId);

  departureLabel_.set_text(tr("planDeparture", language));
  departureValue_.set_text(formatOrgDateTime(departure_, container_.read(orgTimezoneProvider), language));

  buildDrivers(language, orgId);
  const DispatchReadiness readiness = watchDispatchReadiness(ref_, orgId.value_or(""));
  // Looks at the chosen driver and truck together, whereas the labels inside the two pickers each
  // look at one driver or one truck alone.
  blocks_.setBlocks(readiness.blocksFor(noneIfEmpty(driverId_), noneIfEmpty(truckId_)), readiness.checked, language);
  buildMixes(language, orgId);

  // The status can be chosen only while adding and with the right to execute trips. Otherwise
  // status_ keeps its starting value, which the draft still sends; an edit does not send it.
  const bool statusShown = !isEdit() && ref_.watch(canExecuteTripsProvider);
  if (statusShown) {
    PlanPickerProps props;
    props.label = tr("planStatus", language);
    props.selectedId = status_;
    for (const char* status : kTripStatuses) props.options.push_back({status, tripStatusLabel(ref_, status)});
    props.onChanged = [this](const std::string& id) { status_ = id; };
    statusPicker_.setProps(std::move(props));
  }
  statusPicker_.set_visible(statusShown);

  clearHistoryBox(issuesBox_);
  for (const ValidationIssue& issue : issues_) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::triangleAlert);
    applyFixedStyle(icon, "* { color: #F59E0B; font-size: 18px; }");
    row.pack_start(icon, Gtk::PACK_SHRINK);
    row.pack_start(historyLabel("delivery-issue", issue.message, kIssueCss), Gtk::PACK_EXPAND_WIDGET);
    issuesBox_.pack_start(row, Gtk::PACK_SHRINK);
  }
  issuesBox_.show_all();
  issuesBox_.set_visible(!issues_.empty());

  // The boxes need both a refusal that can be overridden and the right to override. The right is
  // watched, so losing it hides them.
  const bool boxes = overrideOffered_ && ref_.watch(canOverrideDeliveriesProvider);
  settingBoxes_ = true;
  acceptCapacityBox_.set_label(tr("planOverrideCapacity", language));
  acceptAllocationBox_.set_label(tr("planOverrideAllocation", language));
  acceptCapacityBox_.set_active(acceptCapacity_);
  acceptAllocationBox_.set_active(acceptAllocation_);
  settingBoxes_ = false;
  acceptCapacityBox_.set_visible(boxes);
  acceptAllocationBox_.set_visible(boxes);

  errorLine_.set_text(error_);
  errorLine_.set_visible(!error_.empty());
  save_.set_sensitive(!saving_);
}

// Fills the truck slot with an error, a loading sign or the picker. The query is made from the
// departure among other things, so a new departure can ask for a different list.
void DeliverySheet::buildTrucks(const std::string& language, const std::optional<std::string>& orgId) {
  const TruckQuery query = deliveryTruckQuery(orgId, order_, trip_, departure_);
  const auto trucks = ref_.watch(concreteTrucksProvider(query));
  // get_children returns its own vector, so the slot can be changed inside the loop. truckPicker_
  // is skipped because it is a member of the sheet and is used again.
  for (Gtk::Widget* child : trucksSlot_.get_children())
    if (child != &truckPicker_) fw::ui::releaseChild(trucksSlot_, *child);
  // A widget can have only one parent, so the picker is detached before it may be packed again
  // below.
  if (truckPicker_.get_parent()) trucksSlot_.remove(truckPicker_);
  truckToday_.hide();
  // The retry captures the query by value, so it invalidates the list that failed even if the
  // departure has changed since.
  if (trucks.hasError()) {
    trucks_.clear();
    trucksSlot_.pack_start(*Gtk::make_managed<LiveError>(
                               container_, [this, query] { container_.invalidate(concreteTrucksProvider(query)); }),
                           Gtk::PACK_SHRINK);
  } else if (!trucks.hasValue() || trucks.isRefreshing()) {
    // A refresh counts as loading too, so the earlier trucks cannot be picked while new ones are
    // on their way.
    trucks_.clear();
    trucksSlot_.pack_start(*Gtk::make_managed<LiveLoading>(container_), Gtk::PACK_SHRINK);
  } else {
    trucks_ = trucks.requireValue();
    const DispatchReadiness readiness = watchDispatchReadiness(ref_, orgId.value_or(""));
    PlanPickerProps props;
    props.label = tr("planTruck", language);
    props.noneLabel = tr("planSelectTruck", language);
    props.selectedId = truckId_;
    for (const TruckOption& truck : trucks_)
      props.options.push_back({truck.id, dispatchPickerLabel(truckOptionLabel(ref_, truck),
                                                             readiness.blocksFor(std::nullopt, truck.id), language)});
    // Looks the id up in trucks_ at the time of the choice. An id that is not in the list leaves
    // chosen empty, which pickVehicle takes as no truck.
    props.onChanged = [this](const std::string& id) {
      std::optional<TruckOption> chosen;
      for (const TruckOption& truck : trucks_)
        if (truck.id == id) chosen = truck;
      pickVehicle(chosen);
    };
    truckPicker_.setProps(std::move(props));
    trucksSlot_.pack_start(truckPicker_, Gtk::PACK_SHRINK);
    // The line about today appears only when the chosen truck is in the loaded list; otherwise it
    // stays hidden from above. A truck busy with trip 7 gets an ending with "#7".
    for (const TruckOption& truck : trucks_) {
      if (truck.id != truckId_) continue;
      std::string line = tr("planVolumeToday", language) + " " + planVolume(truck.volumeToday, language) + " · " +
                         tr("planTripsToday", language) + " " + std::to_string(truck.tripsToday);
      if (truck.busyWithTripNumber)
        line += " · " + tr("planBookedBy", language) + " #" + std::to_string(*truck.busyWithTripNumber);
      truckToday_.set_text(line);
      truckToday_.show();
    }
  }
  // Newly made widgets start hidden. truckToday_ sits beside the slot, not in it, so this does not
  // show it.
  trucksSlot_.show_all();
}

// Unlike the trucks, drivers have no loading or error display: the picker is hidden until a list
// is there without an error.
void DeliverySheet::buildDrivers(const std::string& language, const std::optional<std::string>& orgId) {
  const auto drivers = ref_.watch(driversProvider(orgId));
  const bool loaded = drivers.hasValue() && !drivers.hasError();
  if (loaded) {
    const DispatchReadiness readiness = watchDispatchReadiness(ref_, orgId.value_or(""));
    PlanPickerProps props;
    props.label = tr("planDriver", language);
    props.noneLabel = tr("planTruckDriver", language);
    props.selectedId = driverId_;
    for (const Driver& driver : drivers.requireValue())
      props.options.push_back(
          {driver.id, dispatchPickerLabel(driver.name, readiness.blocksFor(driver.id, std::nullopt), language)});
    // Rebuilds because the block notices depend on the driver. The mix and status handlers only
    // store their id, as nothing else in the form is drawn from it.
    props.onChanged = [this](const std::string& id) {
      driverId_ = id;
      ref_.rebuild();
    };
    driverPicker_.setProps(std::move(props));
  }
  driverPicker_.set_visible(loaded);
}

void DeliverySheet::buildMixes(const std::string& language, const std::optional<std::string>& orgId) {
  const auto mixes = ref_.watch(concreteMixesProvider(orgId.value_or("")));
  const bool loaded = mixes.hasValue() && !mixes.hasError();
  if (loaded) {
    PlanPickerProps props = tripMixPickerProps(ref_, container_, language, orgId.value_or(""), mixes.requireValue());
    props.selectedId = mixId_;
    props.onChanged = [this](const std::string& id) { mixId_ = id; };
    mixPicker_.setProps(std::move(props));
  }
  mixPicker_.set_visible(loaded);
}

// While adding, the driver follows the truck: a truck with a driver selects that driver, and one
// without, or no truck, clears an earlier choice. While editing, the driver stays as it was.
void DeliverySheet::pickVehicle(const std::optional<TruckOption>& truck) {
  truckId_ = truck ? truck->id : "";
  if (!isEdit()) driverId_ = truck && truck->driver ? truck->driver->id : "";
  ref_.rebuild();
}

Glib::DateTime DeliverySheet::orgWallClock(const Glib::DateTime& instant) const {
  return toOrgLocal(instant, container_.read(orgTimezoneProvider));
}

// Takes an instant in any zone and converts it. The rebuild is needed for the shown time and for
// the truck query, which both use departure_.
void DeliverySheet::setDeparture(const Glib::DateTime& instant) {
  departure_ = orgWallClock(instant);
  ref_.rebuild();
}

void DeliverySheet::pickDeparture() { fw::spawn(runPickDeparture(this, lifetime_.token()), kLogPrefix); }

// Asks for the day, then the time, and changes the departure only after both answers, so leaving
// the second dialog drops the chosen day as well. It is static and takes the token because the
// sheet may be destroyed while a dialog is open.
fw::Task<void> DeliverySheet::runPickDeparture(DeliverySheet* self, fw::LifetimeToken alive) {
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  const std::string language = self->container_.read(localeProvider);
  const Glib::DateTime now = self->orgWallClock(self->clock_());
  const Glib::DateTime current = self->departure_;
  // Today is taken from the organisation's clock, so the first and last selectable days follow its
  // date and not that of the computer.
  const Glib::Date today(now.get_day_of_month(), Glib::Date::Month(now.get_month()), now.get_year());
  const Glib::Date start(current.get_day_of_month(), Glib::Date::Month(current.get_month()), current.get_year());
  auto& dayDialog = *Gtk::make_managed<DayDialog>(language, tr("planDeparture", language), start, planFirstDay(today),
                                                  planLastDay(today));
  host->openModal(dayDialog);
  fw::Task<std::any> choosingDay = modalClosed(dayDialog);
  const std::any day = co_await std::move(choosingDay);
  if (!alive) co_return;
  // The pointer form of any_cast gives null for an empty or different result, so closing the
  // dialog without a date ends here without an exception.
  const auto* chosenDay = std::any_cast<Glib::Date>(&day);
  if (!chosenDay) co_return;
  const Glib::Date picked = *chosenDay;
  auto& timeDialog = *Gtk::make_managed<TimeOfDayDialog>(language, tr("planDeparture", language), current.get_hour(),
                                                         current.get_minute());
  host->openModal(timeDialog);
  fw::Task<std::any> choosingTime = modalClosed(timeDialog);
  const std::any time = co_await std::move(choosingTime);
  if (!alive) co_return;
  const auto* minutes = std::any_cast<int>(&time);
  if (!minutes) co_return;
  // The time arrives as minutes after midnight: 870 gives 870 / 60 = 14 and 870 % 60 = 30, so
  // 14:30.
  self->setDeparture(orgLocalToUtc(picked.get_year(), picked.get_month(), picked.get_day(), *minutes / 60,
                                   *minutes % 60, self->container_.read(orgTimezoneProvider)));
}

// running_ is set before the coroutine starts and covers the dialogs too, so a second click cannot
// start another save. saving_ comes later and only disables the button while the write is under
// way.
void DeliverySheet::save() {
  if (running_) return;
  running_ = true;
  fw::spawn(runSave(this, lifetime_.token()), kLogPrefix);
}

// Turns a failed write into what the form shows. A DeliveryFailure brings its own message and
// issues; other exceptions get the general text, with their details only in the log.
void DeliverySheet::showFailure(const std::exception_ptr& failure) {
  const std::string language = container_.read(localeProvider);
  saving_ = false;
  if (const auto refused = failureAs<DeliveryFailure>(failure)) {
    fw::debugLog(kLogPrefix, std::string("refused: ") + refused->what());
    error_ = refused->message && !refused->message->empty() ? *refused->message : tr("planSaveFailed", language);
    issues_ = refused->issues;
    if (refused->overrideable) {
      // With the right to override, the boxes the refusal asks for are ticked in advance, and the
      // next save sends them. Without it, the message says that a role is needed and no box is
      // offered.
      if (container_.read(canOverrideDeliveriesProvider)) {
        overrideOffered_ = true;
        const std::vector<std::string> accepts = refused->requiredAccepts();
        acceptCapacity_ = std::find(accepts.begin(), accepts.end(), "acceptOverCapacity") != accepts.end();
        acceptAllocation_ = std::find(accepts.begin(), accepts.end(), "acceptOverAllocation") != accepts.end();
      } else {
        error_ = tr("planOverrideNeedsRole", language);
      }
    }
  } else {
    fw::debugLog(kLogPrefix, "save failed: " + classifyFailure(failure).text);
    error_ = tr("planSaveFailed", language);
  }
  ref_.rebuild();
}

// Runs the checks and dialogs first and writes last, so stopping at a dialog leaves the stored
// trip and the form as they were.
fw::Task<void> DeliverySheet::runSave(DeliverySheet* self, fw::LifetimeToken alive) {
  // The first step runs at once; every later one checks that the sheet is still there.
  struct Running {
    DeliverySheet* sheet;
    fw::LifetimeToken alive;
    // Clears running_ on every way out, including the early returns, so the form can be saved
    // again. The token keeps it from writing to a sheet that is already gone.
    ~Running() {
      if (alive) sheet->running_ = false;
    }
  } running{self, alive};
  fw::ProviderContainer& container = self->container_;
  const std::string language = container.read(localeProvider);
  const std::optional<double> quantity = fleetNumber(self->quantity_.text().raw());
  // Refuses unreadable text, 0 and negative numbers. Written as !(x > 0), it also refuses NaN, for
  // which every comparison is false.
  if (!quantity || !(*quantity > 0)) {
    self->error_ = tr("planFieldRequired", language);
    self->ref_.rebuild();
    co_return;
  }
  // Copied before the first wait, so the ids given to the gate are the same ones that are written
  // later, whatever the form holds by then.
  const std::optional<ConcreteTrip> trip = self->trip_;
  const std::string truckId = self->truckId_;
  const std::string driverId = self->driverId_;
  const std::string orgId = container.read(effectiveOrgIdProvider).value_or("");
  std::optional<std::string> overrideReason;
  {
    fw::Task<DispatchGateOutcome> gating = runDispatchGate(
        *self, container, alive, orgId, newlyChosen(driverId, trip, trip ? trip->driverId : std::nullopt),
        newlyChosen(truckId, trip, trip ? trip->vehicleId : std::nullopt));
    const DispatchGateOutcome gate = co_await std::move(gating);
    if (!alive || !gate.proceed) co_return;
    overrideReason = gate.overrideReason;
  }
  // An unset id and "" both mean none, so they must compare equal. A trip saved with truck "t1"
  // and no driver is unchanged for "t1" and "", but reassigned for "t2" and "".
  const bool reassigned = trip && (truckId != trip->vehicleId.value_or("") || driverId != trip->driverId.value_or(""));
  std::string swapReason;
  if (reassigned) {
    fw::Task<std::optional<std::string>> asking = askAssignmentReason(*self, container);
    const std::optional<std::string> reason = co_await std::move(asking);
    // No reason means the user left the dialog, and the whole save stops, not just the
    // reassignment.
    if (!alive || !reason) co_return;
    swapReason = *reason;
  }

  // Earlier messages and the override offer are dropped before the write, but the two accept flags
  // are kept, as they are part of this request.
  self->saving_ = true;
  self->error_.clear();
  self->issues_.clear();
  self->overrideOffered_ = false;
  self->ref_.rebuild();
  const std::shared_ptr<ConcreteRepository> repository = container.read(concreteRepositoryProvider);
  const std::string notes = fw::trimmedText(self->notes_.text());
  const std::string orderId = self->order_.id;
  std::exception_ptr failure;
  try {
    if (!trip) {
      TripDraft draft;
      draft.plannedVolumeM3 = *quantity;
      draft.vehicleId = noneIfEmpty(truckId);
      draft.driverId = noneIfEmpty(driverId);
      draft.mixId = noneIfEmpty(self->mixId_);
      draft.scheduledAt = self->departure_;
      draft.status = self->status_;
      draft.notes = notes;
      draft.acceptOverCapacity = self->acceptCapacity_;
      draft.acceptOverAllocation = self->acceptAllocation_;
      draft.dispatchOverrideReason = overrideReason;
      fw::Task<TripWriteResult> adding = repository->addTrip(orderId, std::move(draft));
      co_await std::move(adding);
    } else {
      TripPatch patch;
      patch.plannedVolumeM3 = *quantity;
      // When the trip is reassigned, the patch leaves truck and driver unset, because assignTrip
      // sets them together with the reason.
      if (!reassigned) {
        patch.vehicleId = truckId;
        patch.driverId = driverId;
        // The override goes with the request that sets the truck or driver: the edit, when
        // it keeps the assignment; else the reassignment below.
        patch.dispatchOverrideReason = overrideReason;
      }
      patch.mixId = self->mixId_;
      patch.scheduledAt = self->departure_;
      patch.notes = notes;
      patch.acceptOverCapacity = self->acceptCapacity_;
      patch.acceptOverAllocation = self->acceptAllocation_;
      fw::Task<TripWriteResult> editing = repository->editTrip(trip->id, std::move(patch));
      co_await std::move(editing);
      if (reassigned) {
        // Runs only once the edit has succeeded; if the edit throws, control goes to the catch and
        // no reassignment is sent.
        fw::Task<TripWriteResult> assigning =
            repository->assignTrip(trip->id, noneIfEmpty(truckId), noneIfEmpty(driverId), swapReason, overrideReason);
        co_await std::move(assigning);
      }
    }
  } catch (...) {
    // The exception is kept instead of being handled here, so that the one token check below comes
    // before either outcome touches the sheet.
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    self->showFailure(failure);
    co_return;
  }
  refreshAfterTripWrite(container, orderId);
  // The host is found while the sheet is still in its window. Closing the modal can take the sheet
  // away, so self is not used after it, only the host and local values.
  auto* host = fw::ui::WindowHost::of(*self);
  if (auto* modal = enclosingModal(*self)) modal->close();
  if (host) host->snackBars().showMessage(tr("planSaved", language));
}

// Opens the sheet without a clock of its own, so it uses the current time. A trip selects editing,
// none adding.
fw::Task<std::any> showDeliverySheet(Gtk::Widget& context, fw::ProviderContainer& container, ConcreteOrder order,
                                     std::optional<ConcreteTrip> trip) {
  return showOpsSheet(context, *Gtk::make_managed<DeliverySheet>(container, std::move(order), std::move(trip)));
}

}  // namespace app
