/*
 * Runs the order form: the constructor wires the controls to one OrderSheetState, the handlers
 * change that state, and build() writes it back into the widgets, run again when a watched
 * provider changes or a handler asks for it. Quantity and instructions are the exception: their
 * text stays in the widgets until readTexts() copies it, which must happen before the state is
 * checked or sent. The coroutines that open pickers or send the order can outlive the sheet, so
 * after a wait they test a lifetime token before touching it. Modals hand their result back as a
 * std::any, where an empty one means nothing was chosen.
 */
#include "features/concrete/order_create_sheet.h"

#include <async/spawn.h>
#include <glibmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/time_picker.h>
#include <ui/window_host.h>

#include <algorithm>
#include <any>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "components/day_picker_texts.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/number_refusals.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "components/theme/ops_dark.h"
#include "data/concrete/concrete_labels.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/planning_rights.h"
#include "data/orgs/org_providers.h"
#include "data/sites/site_providers.h"
#include "features/concrete/mix_sheet.h"
#include "features/sites/site_create_sheets.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "order sheet: ";
constexpr fw::ui::Color kErrorRed = fw::ui::Color::rgb(0xDC3545);

// Code "B25", name "Footing" and class "C25/30" give "B25 — Footing · C25/30". A mix with a
// missing or empty code shows its name on both sides: "Footing — Footing".
std::string mixOptionLabel(const NamedRef& mix) {
  std::string label = mix.code && !mix.code->empty() ? *mix.code : mix.name;
  label += " — " + mix.name;
  if (mix.strengthClass && !mix.strengthClass->empty()) label += " · " + *mix.strengthClass;
  return label;
}

// Closes the modal layer the widget sits in, and does nothing outside one. The value is the answer
// the waiting opener receives; the default empty one reads as a cancel there.
void closeEnclosing(Gtk::Widget& widget, std::any value = {}) {
  if (auto* layer = enclosingModal(widget)) layer->close(std::move(value));
}

// Tells three answers apart: no string means the chooser was dismissed and the pump stays as it
// is, an empty string means release the pump, and any other string is the id of the chosen one.
// The pointer form of any_cast gives null for another type where the reference form would throw.
// The token is tested after the wait, before the sheet pointer is used.
fw::Task<void> waitPumpChoice(fw::Task<std::any> closing, OrderCreateSheet* sheet, fw::LifetimeToken alive) {
  const std::any answer = co_await std::move(closing);
  const auto* id = std::any_cast<std::string>(&answer);
  if (!id || !alive) co_return;
  sheet->pickPump(id->empty() ? std::nullopt : std::optional<std::string>(*id));
}

}  // namespace

// The member order in the class matters here. editing_ takes over the parameter first, so state_
// must read the member and not the moved-from argument; language_ comes before the controls whose
// labels use it; ref_ comes last, so the widgets that build() touches exist before it and are
// destroyed after it.
OrderCreateSheet::OrderCreateSheet(fw::ProviderContainer& container, std::string orgId, std::string initialDay,
                                   std::optional<ConcreteOrder> editing)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      container_(container),
      orgId_(std::move(orgId)),
      editing_(std::move(editing)),
      state_(editing_ ? editOrderSheetState(*editing_, initialDay, planLocalToday())
                      : newOrderSheetState(initialDay, planLocalToday())),
      language_(container.read(localeProvider)),
      customer_(container, [this](const CustomerChoice& choice) { pickCustomer(choice); }),
      mix_(container),
      quantity_("order-quantity", ""),
      day_("order-day", tr("planDate", language_), tr("planPickConfirm", language_), ""),
      start_("order-start-hour", ""),
      clearStart_(fw::ui::lucide::x, tr("dfDelete", language_)),
      site_(container),
      newSite_(tr("sitesAddPour", language_), fw::ui::ActionButton::Kind::text, fw::ui::lucide::mapPin),
      priority_(container),
      pump_("order-pump", ""),
      pumpRow_("order-pump-pick", ""),
      instructions_("order-instructions", ""),
      save_(tr("planSave", language_), fw::ui::ActionButton::Kind::filled),
      cancel_(tr("planCancel", language_), fw::ui::ActionButton::Kind::outlined),
      ref_(container, [this] { build(); }) {
  set_name("order-create-sheet");
  set_border_width(16);
  title_.set_name("order-title");
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "* { font-size: 18pt; font-weight: 800; }");
  mixSlot_.set_name("order-mix");
  mixSlot_.pack_start(mix_, Gtk::PACK_SHRINK);
  quantity_.setText(state_.quantityText);
  quantity_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  // Each keystroke may mend a refused quantity; before a refused save this call changes nothing.
  quantity_.entry().signal_changed().connect([this] { recheck(); });
  day_.setFormat(
      [](const Glib::Date& day) { return Glib::ustring(formatPlanDate(fw::ui::DatePicker::isoDay(day).raw())); });
  auto [first, last] = planPickableDays();
  if (!editing_) {
    // A new order may not start before the organisation's today: earlier days are not offered.
    const InstantClock clock = container_.read(instantClockProvider);
    // The provider may hold no clock, and the system time is used then. The day is taken in the
    // organisation's zone, not in UTC: at 22:30 UTC a zone two hours ahead is already at 00:30 on
    // the next day, so that next day is the first one offered. The zone is read from its provider
    // because zone_ stays empty until build() has run.
    const auto now = clock ? clock() : std::chrono::system_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    first = planGlibDate(
        orgToday(container_.read(orgTimezoneProvider), Glib::DateTime::create_now_utc(static_cast<gint64>(seconds))));
  }
  day_.setTexts(dayPickerTexts(language_));
  day_.setRange(first, last);
  day_.setDate(planGlibDate(state_.day));
  // Connected after setDate, so the initial day does not come back as a change. A new day needs a
  // rebuild because the shown start and the pump query both depend on it.
  day_.signalChanged().connect([this] {
    if (day_.date()) state_.day = planChronoDay(*day_.date());
    ref_.rebuild();
  });
  start_.setLeading(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::clock));
  auto& startEnd = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  startEnd.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::pencil), Gtk::PACK_SHRINK);
  clearStart_.set_name("order-start-clear");
  clearStart_.signal_clicked().connect([this] { setStartTime(std::nullopt); });
  startEnd.pack_start(clearStart_, Gtk::PACK_SHRINK);
  start_.setTrailing(startEnd);
  start_.signalActivated().connect([this] { fw::spawn(chooseStart(this), kLogPrefix); });
  startList_.append(start_);
  siteSlot_.set_name("order-site");
  siteSlot_.pack_start(site_, Gtk::PACK_SHRINK);
  newSite_.set_name("plan-order-new-site");
  newSite_.set_halign(Gtk::ALIGN_START);
  newSite_.signal_clicked().connect([this] { fw::spawn(newSite(this), kLogPrefix); });
  prioritySlot_.set_name("order-priority");
  prioritySlot_.pack_start(priority_, Gtk::PACK_SHRINK);
  pump_.setActive(state_.pumpRequired);
  // Switching the pump off forgets the chosen vehicle, so switching it on again starts without
  // one.
  pump_.signalToggled().connect([this](bool on) {
    state_.pumpRequired = on;
    if (!on) state_.pumpVehicleId.reset();
    ref_.rebuild();
  });
  pumpRow_.setLeading(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::truck));
  pumpRow_.setTrailing(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronDown));
  pumpRow_.signalActivated().connect([this] { fw::spawn(choosePump(this), kLogPrefix); });
  pumpList_.append(pumpRow_);
  instructions_.setText(state_.instructionsText);
  error_.set_name("order-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  applyFixedStyle(error_, "* { color: " + kErrorRed.css() + "; }");
  save_.set_name("order-save");
  cancel_.set_name("order-cancel");
  save_.signal_clicked().connect([this] { fw::spawn(submit(this), kLogPrefix); });
  cancel_.signal_clicked().connect([this] { closeEnclosing(*this); });
  actions_.set_homogeneous(true);
  actions_.pack_start(save_, Gtk::PACK_EXPAND_WIDGET);
  actions_.pack_start(cancel_, Gtk::PACK_EXPAND_WIDGET);
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{
           &title_, &customer_, &customerError_, &mixSlot_, &mixError_, &quantity_, &day_, &startList_, &startError_,
           &siteSlot_, &newSite_, &prioritySlot_, &pump_, &pumpList_, &instructions_, &error_, &actions_})
    pack_start(*part, Gtk::PACK_SHRINK);
  // Must run before the no-show-all flags below: show_all skips a flagged widget together with its
  // children, so the pickers inside the slots would stay hidden even once build() shows their
  // slot.
  show_all_children();
  // Parts that follow the state: a sheet's show_all leaves them as the state set them.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&mixSlot_, &siteSlot_, &newSite_, &pumpList_, &error_, &clearStart_})
    part->set_no_show_all(true);
  error_.hide();
  // The first build: it fills in the labels and titles that were constructed empty, and sets the
  // visibility of the flagged parts.
  ref_.rebuild();
}

OrderCreateSheet::~OrderCreateSheet() {
  // Members are destroyed in reverse order, so pendingRebuild_ is gone before the pickers are. A
  // choice they report on their way out must stop at this flag in rebuildSoon() and not reach the
  // dead connection; the disconnect drops a rebuild already queued.
  destroying_ = true;
  pendingRebuild_.disconnect();
}

// Language and zone are refreshed first because the helpers called below read them from the
// members. Everything read through watch() makes the sheet build again when it changes, so this
// must give the same form when repeated: it reads state_ and leaves changing it to the handlers.
void OrderCreateSheet::build() {
  language_ = ref_.watch(localeProvider);
  zone_ = ref_.watch(orgTimezoneProvider);
  title_.set_text(tr(editing_ ? "cordEdit" : "planAddOrder", language_));
  customer_.setCustomer(state_.customerId, state_.customerName, language_);
  quantity_.setLabel(tr("planOrderVolume", language_));
  sayNumberRefusals(quantity_, language_);
  day_.setFormat(
      [](const Glib::Date& day) { return Glib::ustring(formatPlanDate(fw::ui::DatePicker::isoDay(day).raw())); });
  start_.setTitle(tr("planField_requestedStartAt", language_));
  // The stored start is first carried to the day now chosen and then turned into the
  // organisation's wall time. Without a start the row says that any time will do, and the clear
  // button is hidden.
  const std::optional<WallTime> start = orgWallTimeOf(orderStartOnDay(state_.requestedStart, state_.day, zone_), zone_);
  start_.setSubtitle(start ? fw::ui::TimePicker::text({start->hour, start->minute})
                           : tr("clientRequestAnyTime", language_));
  clearStart_.set_visible(start.has_value());
  buildMixes();
  buildSites();
  // Either right is enough. The second provider is watched only while the first is false, which
  // suffices since a change of the first builds again.
  newSite_.set_visible(ref_.watch(hasOrgPermissionProvider("sites.manage")) || ref_.watch(canRequestPlanningProvider));
  // A new site is created for the chosen customer, so there must be one.
  newSite_.set_sensitive(!state_.customerId.empty());
  PlanPickerProps priority;
  priority.label = tr("planPriority", language_);
  priority.selectedId = state_.priority;
  priority.options = {{"normal", tr("planNormal", language_)}, {"urgent", tr("planUrgent", language_)}};
  priority.onChanged = [this](const std::string& id) {
    state_.priority = orderPriorityOf(id);
    rebuildSoon();
  };
  priority_.setProps(std::move(priority));
  pump_.setTitle(tr("planPumpRequired", language_));
  buildPump();
  instructions_.setLabel(tr("planInstructions", language_));
  // Puts the problems of a refused save in line with the state and language just built.
  recheck();
}

void OrderCreateSheet::buildMixes() {
  // Without a value there is nothing to pick from, so the whole slot is hidden; the mix already in
  // state_ is kept and is selected again once the list is there.
  const auto mixes = ref_.watch(concreteMixesProvider(orgId_));
  mixSlot_.set_visible(mixes.hasValue());
  if (!mixes.hasValue()) return;
  PlanPickerProps props;
  props.label = tr("planMix", language_);
  props.selectedId = state_.mixId;
  props.noneLabel = tr("planSelect", language_);
  for (const NamedRef& mix : mixes.requireValue()) props.options.push_back({mix.id, mixOptionLabel(mix)});
  props.onChanged = [this](const std::string& id) {
    state_.mixId = id;
    rebuildSoon();
  };
  if (ref_.watch(canAddMixProvider)) {
    // The callback captures the container pointer and a copy of the id, not the sheet, so running
    // it does not depend on the sheet's members.
    fw::ProviderContainer* container = &container_;
    const std::string orgId = orgId_;
    props.onAdd = [container, orgId](Gtk::Widget& context, std::string typed) {
      return addMixFromPicker(context, *container, orgId, std::move(typed));
    };
    props.addTitle = tr("mixPickAdd", language_);
    props.plainAddTitle = tr("mixPickAddPlain", language_);
  }
  mix_.setProps(std::move(props));
}

void OrderCreateSheet::buildSites() {
  const auto sites = ref_.watch(constructionSitesProvider(std::optional<std::string>(orgId_)));
  siteSlot_.set_visible(sites.hasValue());
  if (!sites.hasValue()) return;
  PlanPickerProps props;
  props.label = tr("planSite", language_);
  props.selectedId = state_.siteId;
  props.noneLabel = tr("planSiteNone", language_);
  // The options depend on the chosen customer as well as the chosen site, which is why a change of
  // customer has to rebuild the sheet.
  for (const ConstructionSite& site : orderSiteOptions(sites.requireValue(), state_.siteId, state_.customerId))
    props.options.push_back({site.id, site.name});
  props.onChanged = [this](const std::string& id) {
    state_.siteId = id;
    rebuildSoon();
  };
  site_.setProps(std::move(props));
}

// The state is already updated when this is called; only the redraw waits for the main loop to be
// idle. The callback returns false so that it runs once and is then removed.
void OrderCreateSheet::rebuildSoon() {
  if (destroying_) return;
  pendingRebuild_ = fw::ScopedConnection(Glib::signal_idle().connect([this] {
    // A sheet taken out of its window (its layer dropped while still referenced) has
    // nothing left to show.
    if (fw::ui::WindowHost::of(*this)) ref_.rebuild();
    return false;
  }));
}

// Building the row, its subtitle and the chooser all use this one query, so they look at the same
// pump list. The day is part of it: moving the order to another day asks for another list.
PumpQuery OrderCreateSheet::pumpQuery() const {
  return PumpQuery{orgId_, planDateText(state_.day),
                   editing_ ? std::optional<std::string>(editing_->id) : std::optional<std::string>()};
}

void OrderCreateSheet::buildPump() {
  pumpList_.set_visible(state_.pumpRequired);
  if (!state_.pumpRequired) return;
  // Watched for its effect alone: when the pumps arrive, the sheet builds again and the subtitle
  // stops saying that they are loading. pumpSummary() only reads the list, since it can also be
  // called outside a build.
  ref_.watch(concretePumpsProvider(pumpQuery()));
  pumpRow_.setTitle(tr("planPumpPick", language_));
  pumpRow_.setSubtitle(pumpSummary());
}

// With no pump chosen, the loading text shows only while the list has neither a value nor an
// error; after a failure it says that none is chosen. A chosen pump takes its label from the list,
// then the label saved with the edited order, and as a last resort its bare id.
std::string OrderCreateSheet::pumpSummary() {
  const auto pumps = container_.read(concretePumpsProvider(pumpQuery()));
  if (!state_.pumpVehicleId) {
    if (!pumps.hasValue() && !pumps.hasError()) return tr("loading", language_);
    return tr("planPumpNone", language_);
  }
  if (pumps.hasValue())
    for (const FleetPumpOption& option : pumps.requireValue())
      if (option.id == *state_.pumpVehicleId) return fleetPumpLabelIn(option, language_);
  if (editing_ && editing_->pumpLabel) return *editing_->pumpLabel;
  return *state_.pumpVehicleId;
}

void OrderCreateSheet::pickCustomer(const CustomerChoice& choice) {
  // The chosen site went with the previous customer, so another customer clears it; picking the
  // same one again keeps it.
  if (choice.id != state_.customerId) state_.siteId.clear();
  state_.customerId = choice.id;
  state_.customerName = choice.name;
  if (!choice.id.empty()) customerError_.say({});
  ref_.rebuild();
}

void OrderCreateSheet::pickPump(std::optional<std::string> pumpId) {
  state_.pumpVehicleId = std::move(pumpId);
  ref_.rebuild();
}

// The time is a wall time on the order's day in the organisation's zone, stored as a start on that
// day. None removes the start, which the row then shows as any time.
void OrderCreateSheet::setStartTime(std::optional<WallTime> time) {
  if (time)
    state_.requestedStart = orderStartAt(state_.day, *time, zone_);
  else
    state_.requestedStart.reset();
  ref_.rebuild();
}

void OrderCreateSheet::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

// Each field looks up its own keys, so a field whose problem is gone is cleared by the same call.
// With "planMixRequired" and "planStartInPast", the mix and the start get a text and the
// customer's line is emptied.
void OrderCreateSheet::showProblems(const std::vector<std::string>& problems) {
  problemsShown_ = !problems.empty();
  // The text of the first problem among `keys`, those of one field; "" for none.
  const auto about = [&](std::initializer_list<std::string_view> keys) {
    for (const std::string& key : problems)
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) return tr(key, language_);
    return std::string();
  };
  customerError_.say(about({"custPickTitle"}));
  mixError_.say(about({"planMixRequired"}));
  startError_.say(about({"planStartInPast"}));
  const std::string quantity = about({"planFieldRequired", "planQuantityAboveZero"});
  // The field's own line also says why a typed key was left out: only Save's text goes.
  if (!quantity.empty())
    quantity_.setError(quantity);
  else if (!quantityProblem_.empty() && quantity_.error() == quantityProblem_)
    quantity_.clearError();
  quantityProblem_ = quantity;
}

// Stays silent until a save has been refused, so an untouched form does not open full of errors,
// and also while an order is being sent.
void OrderCreateSheet::recheck() {
  if (!problemsShown_ || saving_) return;
  readTexts();
  showProblems(problems());
}

std::vector<std::string> OrderCreateSheet::problems() const {
  std::vector<std::string> found = orderSheetProblems(state_);
  const InstantClock clock = container_.read(instantClockProvider);
  // The time is taken anew at each check: a start that was still ahead when it was picked can be
  // past by the time of Save. Edited orders skip this test, so one that has already started can
  // still be changed.
  const auto now = clock ? clock() : std::chrono::system_clock::now();
  if (!editing_ && orderStartsBefore(state_, zone_, now)) found.emplace_back("planStartInPast");
  return found;
}

void OrderCreateSheet::readTexts() {
  state_.quantityText = quantity_.text().raw();
  state_.instructionsText = instructions_.text().raw();
}

// Checks, locks the form, sends, then closes or unlocks. saving_ turns away a second click while
// the first is under way; it is reset only after a failure, so a saved sheet that is closing
// cannot send its order twice.
fw::Task<void> OrderCreateSheet::submit(OrderCreateSheet* self) {
  if (self->saving_) co_return;
  self->readTexts();
  if (const std::vector<std::string> problems = self->problems(); !problems.empty()) {
    self->showProblems(problems);
    co_return;
  }
  self->problemsShown_ = false;
  self->saving_ = true;
  self->save_.set_sensitive(false);
  self->showError("");
  // Taken before the first wait, because the sheet may be gone afterwards: the refresh and the
  // error texts below use these locals and not the members. The shared pointer keeps the
  // repository alive during the request.
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  std::shared_ptr<ConcreteRepository> repository = container->read(concreteRepositoryProvider);
  std::string failure;
  try {
    if (self->editing_) {
      const std::string orderId = self->editing_->id;
      fw::Json changes = orderChangesOf(*self->editing_, self->state_, self->zone_);
      // With no changes nothing is sent, yet the sheet still closes as saved.
      if (!changes.empty()) {
        auto updating = repository->updateOrder(orderId, std::move(changes));
        co_await updating;
      }
      // Runs even if the sheet is gone, as the server has the change and the other views must show
      // it. Only the closing needs the sheet.
      refreshAfterOrderEdited(*container, orderId);
      if (alive) closeEnclosing(*self, std::any(true));
      co_return;
    }
    auto creating = repository->createOrder(orderDraftOf(self->state_, self->orgId_, self->zone_));
    co_await creating;
    refreshAfterOrderCreated(*container);
    // Closes with no value, so showSheet() answers false for a new order, as it does for a cancel.
    if (alive) closeEnclosing(*self);
    co_return;
  } catch (const DeliveryFailure& refused) {
    fw::debugLog(kLogPrefix, std::string("the order was refused: ") + refused.what());
    // The server's own message wins if it has text; a missing or empty one falls back to the
    // general text.
    failure = refused.message && !refused.message->empty() ? *refused.message : tr("planSaveFailed", language);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the order was not saved: ") + e.what());
    failure = tr("planSaveFailed", language);
  }
  // Reached only after a failure, since both successes return inside the try. If the sheet is gone
  // there is no form to unlock and nowhere to show the message.
  if (!alive) co_return;
  self->saving_ = false;
  self->save_.set_sensitive(true);
  self->showError(failure);
}

// Opens on the start currently shown, or on kPlanDefaultStart when there is none. Closing the
// picker without confirming leaves the start untouched; removing it is the clear button's work.
fw::Task<void> OrderCreateSheet::chooseStart(OrderCreateSheet* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  const WallTime shown =
      orgWallTimeOf(orderStartOnDay(self->state_.requestedStart, self->state_.day, self->zone_), self->zone_)
          .value_or(kPlanDefaultStart);
  auto& picker =
      *Gtk::make_managed<fw::ui::TimePicker>("order-start-picker", tr("planField_requestedStartAt", self->language_),
                                             fw::ui::TimeOfDay{shown.hour, shown.minute},
                                             tr("planCancel", self->language_), tr("planPickConfirm", self->language_));
  opsDark(picker);
  host->openModal(picker);
  fw::Task<std::any> closing = modalClosed(picker);
  const std::any answer = co_await std::move(closing);
  const auto* picked = std::any_cast<fw::ui::TimeOfDay>(&answer);
  if (!picked || !alive) co_return;
  self->setStartTime(WallTime{picked->hour, picked->minute});
}

fw::Task<void> OrderCreateSheet::choosePump(OrderCreateSheet* self) {
  const auto pumps = self->container_.read(concretePumpsProvider(self->pumpQuery()));
  // While the pumps are loading, or after they failed to load, a tap on the row opens nothing.
  if (!pumps.hasValue()) co_return;
  const std::string language = self->language_;
  auto& list = *Gtk::make_managed<fw::ui::RowList>("order-pump-rows");
  for (const FleetPumpOption& pump : pumps.requireValue()) {
    auto& row =
        *Gtk::make_managed<fw::ui::ListRow>("order-pump-" + pump.id, pump.name, fleetPumpLabelIn(pump, language));
    row.setLeading(*Gtk::make_managed<fw::ui::Icon>(pump.availability == "unavailable" ? fw::ui::lucide::wrench
                                                                                       : fw::ui::lucide::truck));
    if (self->state_.pumpVehicleId == pump.id) row.setTrailing(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::check));
    // A pump that may not be chosen is still listed, but its row does not react.
    row.set_sensitive(orderPumpChoosable(pump));
    const std::string id = pump.id;
    // The reference to the row is sound because the handler belongs to that row's own signal.
    // Closing with the id is what carries the choice to waitPumpChoice().
    row.signalActivated().connect([&row, id] { closeEnclosing(row, std::any(id)); });
    list.append(row);
  }
  // Offered only when there is a pump to release; its empty string is the answer waitPumpChoice()
  // turns into no pump.
  if (self->state_.pumpVehicleId) {
    auto& release = *Gtk::make_managed<fw::ui::ListRow>("order-pump-release", tr("planPumpRelease", language));
    release.setLeading(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::x));
    release.signalActivated().connect([&release] { closeEnclosing(release, std::any(std::string())); });
    list.append(release);
  }
  auto& chooser =
      *Gtk::make_managed<OpsSheet>(self->container_, tr("planPumpPick", language), std::vector<Gtk::Widget*>{&list});
  chooser.set_name("order-pump-chooser");
  auto waiting = waitPumpChoice(showOpsSheet(*self, chooser), self, self->lifetime_.token());
  co_await waiting;
}

fw::Task<void> OrderCreateSheet::newSite(OrderCreateSheet* self) {
  // The button is insensitive without a customer, but this can also be called directly, so it
  // checks again and says what is needed.
  if (self->state_.customerId.empty()) {
    self->customerError_.say(tr("custPickTitle", self->language_));
    co_return;
  }
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string orgId = self->orgId_;
  auto creating = createConstructionSiteFor(*self, *container, orgId, self->state_.customerId);
  const std::optional<ConstructionSite> site = co_await creating;
  if (!site || !alive) co_return;
  // The cached list does not hold the new site yet. It is invalidated before the rebuild, so that
  // buildSites() asks for a fresh one with the new site already selected.
  container->invalidate(constructionSitesProvider(std::optional<std::string>(orgId)));
  self->state_.siteId = site->id;
  self->ref_.rebuild();
}

namespace {

// The context and container come as pointers and must stay valid while the coroutine uses them;
// the strings and the order are taken by value and so live in its frame.
fw::Task<bool> showSheet(Gtk::Widget* context, fw::ProviderContainer* container, std::string orgId,
                         std::string initialDay, std::optional<ConcreteOrder> editing) {
  auto& sheet =
      *Gtk::make_managed<OrderCreateSheet>(*container, std::move(orgId), std::move(initialDay), std::move(editing));
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The sheet takes the height of its content where there is room and scrolls vertically where
  // there is not; it never scrolls sideways.
  scroller.set_propagate_natural_height(true);
  scroller.add(sheet);
  // The sheet shows its own parts as its state allows.
  sheet.show();
  scroller.show();
  fw::Task<std::any> closing = showOpsSheet(*context, scroller);
  const std::any answer = co_await std::move(closing);
  // Only an edit closes with a bool. A new order and a cancel leave the answer empty, the cast
  // gives null, and the result is false.
  const auto* saved = std::any_cast<bool>(&answer);
  co_return saved&&* saved;
}

}  // namespace

fw::Task<bool> showOrderCreateSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                    std::string initialDay, std::optional<ConcreteOrder> editing) {
  return showSheet(&context, &container, std::move(orgId), std::move(initialDay), std::move(editing));
}

}  // namespace app
