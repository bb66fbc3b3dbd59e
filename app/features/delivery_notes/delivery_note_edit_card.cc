/*
 * Edits a trip's delivery note in place. The constructor builds the widgets once, start() copies a
 * note into the card's own state, and build() redraws what depends on that state or on watched
 * providers. Pickers and switches write straight into members, while the text fields are read only
 * on saving. A save runs from save() through runSave() to saveSteps(): volume check, dispatch
 * gate, write, invalidation, close. Work that waits on a dialog or the server takes a lifetime
 * token and tests it before touching the card again.
 */
#include "features/delivery_notes/delivery_note_edit_card.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/window_host.h>

#include <any>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/day_time_dialogs.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_values.h"
#include "components/modal_closed.h"
#include "components/plan_day_range.h"
#include "data/concrete/concrete_labels.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/concrete/domain/plant_mix_flags.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/delivery_note_provider.h"
#include "data/concrete/service/planning_rights.h"
#include "data/dispatch/trip_patch.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "features/concrete/mix_sheet.h"
#include "features/delivery_notes/delivery_note_view.h"
#include "features/dispatch/dispatch_gate.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "delivery note: ";
constexpr int kDefaultHour = 8;

// The pickers stand for "nothing chosen" with an empty string, the patch with an empty optional;
// this turns the first into the second.
std::optional<std::string> noneIfEmpty(const std::string& id) {
  return id.empty() ? std::nullopt : std::optional<std::string>(id);
}

// The choice the gate checks: the chosen id when it differs from the trip's.
std::optional<std::string> changedChoice(const std::string& chosen, const std::optional<std::string>& current) {
  // For a trip with truck "a", choosing "b" gives "b", while "a" or no choice gives nothing to
  // check. A trip without a truck counts as "", so any chosen id is a change.
  if (chosen.empty() || chosen == current.value_or("")) return std::nullopt;
  return chosen;
}

// Pads to two digits: 7 becomes "07" and 12 stays "12".
std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Text that does not read as a number becomes a JSON null, so the key stays in the block in either
// case.
fw::Json dosageJson(const std::string& text) {
  const std::optional<double> value = fleetNumber(text);
  return value ? fw::Json(*value) : fw::Json(nullptr);
}

// The value label belongs to the caller, which changes its text later; the row and the title label
// are managed by their containers.
Gtk::Box& tappableRow(Gtk::Button& button, Gtk::Label& value, const std::string& title) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& name = *Gtk::make_managed<Gtk::Label>(title);
  name.set_xalign(0.0f);
  row.pack_start(name, Gtk::PACK_EXPAND_WIDGET);
  row.pack_end(value, Gtk::PACK_SHRINK);
  button.set_relief(Gtk::RELIEF_NONE);
  button.add(row);
  return row;
}

}  // namespace

std::string noteDosageText(std::optional<double> value) { return frNumber(value); }

DeliveryNoteEditCard::DeliveryNoteEditCard(fw::ProviderContainer& container, TripMediaScope scope,
                                           std::function<void()> onClose, Clock clock)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      scope_(std::move(scope)),
      onClose_(std::move(onClose)),
      clock_(clock ? std::move(clock) : Clock([] { return Glib::DateTime::create_now_utc(); })),
      trucks_(container),
      drivers_(container),
      mixes_(container),
      volume_("bl-volume", tr("blVolume", container.read(localeProvider)) + " (m³)"),
      notes_("bl-notes", tr("planNotes", container.read(localeProvider))),
      cementDosage_("bl-cement-dosage", tr("blPrintDosage", container.read(localeProvider)) + " CPJ (kg/m³)"),
      plasticiserDosage_("bl-plasticiser-dosage", tr("blPrintDosage", container.read(localeProvider)) + " plastifiant"),
      waterCement_("bl-water-cement", tr("blPrintWaterCement", container.read(localeProvider))),
      back_(tr("planBack", container.read(localeProvider)), fw::ui::ActionButton::Kind::outlined),
      saveButton_(tr("planSave", container.read(localeProvider)), fw::ui::ActionButton::Kind::filled),
      ref_(container, [this] { build(); }) {
  const std::string language = container.read(localeProvider);
  set_name("bl-edit-card");
  set_margin_top(8);
  set_margin_bottom(8);
  set_border_width(12);
  applyFixedStyle(*this, "* { border-radius: 12px; background-color: rgba(148, 163, 184, 0.12); }");
  trucks_.set_name("bl-trucks");
  drivers_.set_name("bl-drivers");
  mixes_.set_name("bl-mixes");
  volume_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  dayButton_.set_name("bl-departure-day");
  dayValue_.set_name("bl-departure-day-value");
  tappableRow(dayButton_, dayValue_, tr("planDeparture", language));
  dayButton_.signal_clicked().connect([this] { pickDay(); });
  timeButton_.set_name("bl-departure-time");
  timeValue_.set_name("bl-departure-time-value");
  tappableRow(timeButton_, timeValue_, tr("planField_requestedStartAt", language));
  timeButton_.signal_clicked().connect([this] { pickTime(); });
  notes_.setMaxLength(1000);
  printFields_.set_text(tr("blPrintFields", language));
  printFields_.set_xalign(0.0f);
  applyFixedStyle(printFields_, "* { font-weight: 700; }");

  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&trucks_, &drivers_, &mixes_, &volume_, &dayButton_,
                                                               &timeButton_, &notes_, &printFields_})
    pack_start(*part, Gtk::PACK_SHRINK);
  // Pairs each switch with the member of NoteTicks it edits, so one loop builds them all. A new
  // tick needs an entry here, a field in NoteTicks, and its lines in start() and in the block of
  // saveSteps().
  struct Tick {
    const char* name;
    const char* key;
    bool NoteTicks::*field;
  };
  for (const Tick& tick : {Tick{"bl-print-cpj", "blPrintTickCpj", &NoteTicks::cpj},
                           Tick{"bl-print-crs", "blPrintTickCrs", &NoteTicks::crs},
                           Tick{"bl-print-plasticiser", "blPrintTickPlasticiser", &NoteTicks::plasticiser},
                           Tick{"bl-print-accelerator", "blPrintTickAccelerator", &NoteTicks::accelerator},
                           Tick{"bl-print-water-repellent", "blPrintTickWaterRepellent", &NoteTicks::waterRepellent},
                           Tick{"bl-print-pump", "blPrintTickPump", &NoteTicks::pumpRequired}}) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& label = *Gtk::make_managed<Gtk::Label>(tr(tick.key, language));
    label.set_xalign(0.0f);
    auto& toggle = *Gtk::make_managed<Gtk::Switch>();
    toggle.set_name(tick.name);
    toggle.set_valign(Gtk::ALIGN_CENTER);
    bool NoteTicks::*field = tick.field;
    // The handler belongs to the toggle it refers to, so the reference holds as long as the
    // handler can run. While showTicks() moves the switches, settingTicks_ keeps it from writing
    // to ticks_.
    toggle.property_active().signal_changed().connect([this, &toggle, field] {
      if (!settingTicks_) ticks_.*field = toggle.get_active();
    });
    row.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
    row.pack_end(toggle, Gtk::PACK_SHRINK);
    pack_start(row, Gtk::PACK_SHRINK);
    // Kept so that showTicks() can go the other way, from ticks_ to the switches.
    switches_.emplace_back(&toggle, field);
  }
  cementDosage_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  plasticiserDosage_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  waterCement_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  dosages_.set_homogeneous(true);
  dosages_.pack_start(cementDosage_, Gtk::PACK_EXPAND_WIDGET);
  dosages_.pack_start(plasticiserDosage_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(dosages_, Gtk::PACK_SHRINK);
  pack_start(waterCement_, Gtk::PACK_SHRINK);
  errorLine_.set_name("bl-error");
  errorLine_.set_xalign(0.0f);
  errorLine_.set_line_wrap(true);
  applyFixedStyle(errorLine_, "* { color: #FCA5A5; }");
  pack_start(errorLine_, Gtk::PACK_SHRINK);
  back_.set_name("bl-back");
  saveButton_.set_name("bl-save");
  back_.signal_clicked().connect([this] {
    if (onClose_) onClose_();
  });
  saveButton_.signal_clicked().connect([this] { save(); });
  buttons_.set_homogeneous(true);
  buttons_.pack_start(back_, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(saveButton_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(buttons_, Gtk::PACK_SHRINK);
  // Shows everything once; after start(), build() decides the visibility of the three pickers and
  // the error line.
  show_all_children();
  // build() returns at once here, as started_ is still false; no provider is watched through it
  // before start().
  ref_.rebuild();
}

// Reads the zone without watching it, for use in handlers; build() watches it instead, so the
// shown times follow a change.
std::string DeliveryNoteEditCard::zone() const { return container_.read(orgTimezoneProvider); }

// Replaces whatever was being edited with the note's values, so a second call drops unsaved
// changes.
void DeliveryNoteEditCard::start(const DeliveryNoteData& note) {
  const PlantNoteValues values = plantNoteValues(note);
  date_ = note.date();
  volume_.setText(noteQuantityText(note.volume()));
  notes_.setText(note.notes().value_or(""));
  // The planned time wins; the actual departure is used only when there is no plan. With neither,
  // departure_ stays empty and build() shows dashes.
  departure_ = note.scheduledAt();
  if (!departure_) departure_ = note.departureAt();
  // The ids the trip started with are kept apart from the chosen ones, because changedChoice()
  // compares the two on saving.
  startVehicleId_ = note.vehicleId();
  startDriverId_ = note.driverId();
  vehicleId_ = startVehicleId_.value_or("");
  driverId_ = startDriverId_.value_or("");
  mixId_ = note.mixId().value_or("");
  // Positional: the order must match the fields of NoteTicks. They are all flags, so a swapped
  // pair would still compile.
  ticks_ = NoteTicks{values.flags.cpj,
                     values.flags.crs,
                     values.flags.plasticiser,
                     values.flags.accelerator,
                     values.flags.waterRepellent,
                     values.pumpRequired};
  cementDosage_.setText(noteDosageText(values.flags.cementDosage));
  plasticiserDosage_.setText(noteDosageText(values.flags.plasticiserDosage));
  waterCement_.setText(noteDosageText(values.flags.waterCement));
  error_.clear();
  showTicks();
  // Must precede the rebuild, since build() does nothing while this is false.
  started_ = true;
  ref_.rebuild();
}

void DeliveryNoteEditCard::showTicks() {
  settingTicks_ = true;
  for (auto& [toggle, field] : switches_) toggle->set_active(ticks_.*field);
  settingTicks_ = false;
}

void DeliveryNoteEditCard::build() {
  if (!started_) return;
  const std::string language = ref_.watch(localeProvider);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  buildPickers(language, orgId);
  if (departure_) {
    // departure_ is an instant; the day and time are taken from it in the organisation's zone,
    // which may put them on another day than UTC does.
    const Glib::DateTime local = toOrgLocal(*departure_, zone);
    // Isolated so that the digits and dashes keep their left-to-right order inside right-to-left
    // text.
    dayValue_.set_text(isolateLeftToRight(std::to_string(local.get_year()) + "-" + twoDigits(local.get_month()) + "-" +
                                          twoDigits(local.get_day_of_month())));
    timeValue_.set_text(isolateLeftToRight(twoDigits(local.get_hour()) + ":" + twoDigits(local.get_minute())));
  } else {
    dayValue_.set_text("—");
    timeValue_.set_text("—");
  }
  errorLine_.set_text(error_);
  errorLine_.set_visible(!error_.empty());
  // Both buttons are off only during the write itself; running_ covers the steps before it.
  back_.set_sensitive(!saving_);
  saveButton_.set_sensitive(!saving_);
}

void DeliveryNoteEditCard::buildPickers(const std::string& language, const std::optional<std::string>& orgId) {
  // departure_ is part of the query, so choosing another day or time makes the next build watch
  // another list of trucks.
  const TruckQuery query{orgId.value_or(""), date_, departure_, scope_.tripId};
  const auto trucks = ref_.watch(concreteTrucksProvider(query));
  // A state can hold a value and an error at once; that counts as not loaded, and the picker is
  // hidden. The chosen id stays in vehicleId_ and is still sent on saving. Drivers and mixes work
  // the same way.
  const bool trucksLoaded = trucks.hasValue() && !trucks.hasError();
  if (trucksLoaded) {
    PlanPickerProps props;
    props.label = tr("planTruck", language);
    props.noneLabel = tr("planSelectTruck", language);
    props.selectedId = vehicleId_;
    for (const TruckOption& truck : trucks.requireValue())
      props.options.push_back({truck.id, truckOptionLabel(ref_, truck)});
    // Only stores the id, with no rebuild, unlike setVehicleId(), which has to bring the picker up
    // to date.
    props.onChanged = [this](const std::string& id) { vehicleId_ = id; };
    trucks_.setProps(std::move(props));
  }
  trucks_.set_visible(trucksLoaded);

  const auto drivers = ref_.watch(driversProvider(orgId));
  const bool driversLoaded = drivers.hasValue() && !drivers.hasError();
  if (driversLoaded) {
    PlanPickerProps props;
    props.label = tr("planDriver", language);
    props.noneLabel = tr("planTruckDriver", language);
    props.selectedId = driverId_;
    for (const Driver& driver : drivers.requireValue()) props.options.push_back({driver.id, driver.name});
    props.onChanged = [this](const std::string& id) { driverId_ = id; };
    drivers_.setProps(std::move(props));
  }
  drivers_.set_visible(driversLoaded);

  const auto mixes = ref_.watch(concreteMixesProvider(orgId.value_or("")));
  const bool mixesLoaded = mixes.hasValue() && !mixes.hasError();
  if (mixesLoaded) {
    PlanPickerProps props = tripMixPickerProps(ref_, container_, language, orgId.value_or(""), mixes.requireValue());
    // The shared props come without this card's state, so the selection and the callback are set
    // on top of them.
    props.selectedId = mixId_;
    props.onChanged = [this](const std::string& id) { mixId_ = id; };
    mixes_.setProps(std::move(props));
  }
  mixes_.set_visible(mixesLoaded);
}

void DeliveryNoteEditCard::setDriverId(std::string id) {
  driverId_ = std::move(id);
  ref_.rebuild();
}

void DeliveryNoteEditCard::setVehicleId(std::string id) {
  vehicleId_ = std::move(id);
  ref_.rebuild();
}

// Changes the day and keeps the local time. A departure at 14:30 moved to 12 March is 14:30 on 12
// March, even if the clocks change in between, because the UTC instant is computed anew from the
// local parts. Without a departure the time is 08:00.
void DeliveryNoteEditCard::chooseDay(const Glib::Date& day) {
  const std::string zone = this->zone();
  int hour = kDefaultHour;
  int minute = 0;
  if (departure_) {
    const Glib::DateTime local = toOrgLocal(*departure_, zone);
    hour = local.get_hour();
    minute = local.get_minute();
  }
  departure_ = orgLocalToUtc(day.get_year(), day.get_month(), day.get_day(), hour, minute, zone);
  ref_.rebuild();
}

void DeliveryNoteEditCard::chooseTime(int hour, int minute) {
  const std::string zone = this->zone();
  Glib::DateTime day = departure_ ? toOrgLocal(*departure_, zone) : clock_().to_local();
  departure_ = orgLocalToUtc(day.get_year(), day.get_month(), day.get_day_of_month(), hour, minute, zone);
  ref_.rebuild();
}

void DeliveryNoteEditCard::pickDay() { fw::spawn(runPickDay(this, lifetime_.token()), kLogPrefix); }
void DeliveryNoteEditCard::pickTime() { fw::spawn(runPickTime(this, lifetime_.token()), kLogPrefix); }

// Static, with self and a token, because the card can be destroyed while the dialog is open.
fw::Task<void> DeliveryNoteEditCard::runPickDay(DeliveryNoteEditCard* self, fw::LifetimeToken alive) {
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  const std::string language = self->container_.read(localeProvider);
  const std::string zone = self->zone();
  // Today is taken in the organisation's zone, as the device may already be on another date around
  // midnight. It sets the first and last day that can be chosen.
  const Glib::DateTime now = toOrgLocal(self->clock_(), zone);
  const Glib::DateTime shown = self->departure_ ? toOrgLocal(*self->departure_, zone) : now;
  const Glib::Date today(now.get_day_of_month(), Glib::Date::Month(now.get_month()), now.get_year());
  const Glib::Date start(shown.get_day_of_month(), Glib::Date::Month(shown.get_month()), shown.get_year());
  auto& dialog = *Gtk::make_managed<DayDialog>(language, tr("planDeparture", language), start, planFirstDay(today),
                                               planLastDay(today));
  host->openModal(dialog);
  fw::Task<std::any> choosing = modalClosed(dialog);
  const std::any answer = co_await std::move(choosing);
  // Tested before any use of self, which may dangle after the wait.
  if (!alive) co_return;
  // The pointer form of any_cast gives null when the answer holds no date, so closing the dialog
  // without a choice changes nothing.
  if (const auto* day = std::any_cast<Glib::Date>(&answer)) self->chooseDay(*day);
}

fw::Task<void> DeliveryNoteEditCard::runPickTime(DeliveryNoteEditCard* self, fw::LifetimeToken alive) {
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  const std::string language = self->container_.read(localeProvider);
  // The dialog opens at 08:00 when no departure is set, otherwise at the departure's local time.
  int hour = kDefaultHour;
  int minute = 0;
  if (self->departure_) {
    const Glib::DateTime local = toOrgLocal(*self->departure_, self->zone());
    hour = local.get_hour();
    minute = local.get_minute();
  }
  auto& dialog =
      *Gtk::make_managed<TimeOfDayDialog>(language, tr("planField_requestedStartAt", language), hour, minute);
  host->openModal(dialog);
  fw::Task<std::any> choosing = modalClosed(dialog);
  const std::any answer = co_await std::move(choosing);
  if (!alive) co_return;
  // The answer is in minutes since midnight: 870 gives 870 / 60 = 14 and 870 % 60 = 30, so 14:30.
  if (const auto* minutes = std::any_cast<int>(&answer)) self->chooseTime(*minutes / 60, *minutes % 60);
}

void DeliveryNoteEditCard::save() {
  // The button stays active while the gate's dialogs are open, so running_ is what drops a second
  // click. It is set before the spawn, leaving no gap between the two.
  if (running_ || saving_) return;
  running_ = true;
  fw::spawn(runSave(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> DeliveryNoteEditCard::runSave(DeliveryNoteEditCard* self, fw::LifetimeToken alive) {
  // From the first step to the last, dialogs included, a second save cannot start.
  std::exception_ptr failure;
  try {
    fw::Task<void> steps = saveSteps(self, alive);
    co_await std::move(steps);
  } catch (...) {
    // Held back so that running_ is reset on failure too; otherwise the card could never save
    // again. A failed write does not arrive here, as saveSteps() shows it on the card.
    failure = std::current_exception();
  }
  // By now the card may be gone, closed by onClose_ or during a wait; then there is no flag to
  // reset.
  if (alive) self->running_ = false;
  if (failure) std::rethrow_exception(failure);
}

fw::Task<void> DeliveryNoteEditCard::saveSteps(DeliveryNoteEditCard* self, fw::LifetimeToken alive) {
  fw::ProviderContainer& container = self->container_;
  const std::string language = container.read(localeProvider);
  const std::optional<double> volume = fleetNumber(self->volume_.text().raw());
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // along with zero and negative volumes.
  if (!volume || !(*volume > 0)) {
    self->error_ = tr("planFieldRequired", language);
    self->ref_.rebuild();
    co_return;
  }
  const std::string orgId = container.read(effectiveOrgIdProvider).value_or("");
  std::optional<std::string> overrideReason;
  {
    // Only changed ids go to the gate; an unchanged driver or truck is passed as none. If the gate
    // says not to proceed, the save ends without an error and the fields keep their values.
    fw::Task<DispatchGateOutcome> gating =
        runDispatchGate(*self, container, alive, orgId, changedChoice(self->driverId_, self->startDriverId_),
                        changedChoice(self->vehicleId_, self->startVehicleId_));
    const DispatchGateOutcome gate = co_await std::move(gating);
    if (!alive || !gate.proceed) co_return;
    overrideReason = gate.overrideReason;
  }
  // Set only after the gate. From here each path on which the card survives must clear it again,
  // or both buttons stay off.
  self->saving_ = true;
  self->error_.clear();
  self->ref_.rebuild();

  TripPatch patch;
  patch.plannedVolumeM3 = *volume;
  patch.vehicleId = noneIfEmpty(self->vehicleId_);
  patch.driverId = noneIfEmpty(self->driverId_);
  patch.mixId = noneIfEmpty(self->mixId_);
  // Holds the departure shown on the card, so one that start() took from departureAt() is sent as
  // the scheduled time.
  patch.scheduledAt = self->departure_;
  patch.notes = fw::trimmedText(self->notes_.text().raw());
  const NoteTicks& ticks = self->ticks_;
  // Each key is written on every save, changed or not, with null for a dosage left blank.
  fw::Json block = fw::Json::object();
  block["cpj"] = ticks.cpj;
  block["crs"] = ticks.crs;
  block["cementDosage"] = dosageJson(self->cementDosage_.text().raw());
  block["plasticiser"] = ticks.plasticiser;
  block["plasticiserDosage"] = dosageJson(self->plasticiserDosage_.text().raw());
  block["accelerator"] = ticks.accelerator;
  block["waterRepellent"] = ticks.waterRepellent;
  block["waterCement"] = dosageJson(self->waterCement_.text().raw());
  block["pumpRequired"] = ticks.pumpRequired;
  patch.deliveryNote = std::move(block);
  patch.dispatchOverrideReason = overrideReason;

  // Copied out of the card, because it is needed after the write, when self may no longer exist.
  const TripMediaScope scope = self->scope_;
  std::exception_ptr failure;
  try {
    const std::shared_ptr<ConcreteRepository> repository = container.read(concreteRepositoryProvider);
    fw::Task<TripWriteResult> editing = repository->editTrip(scope.tripId, std::move(patch));
    co_await std::move(editing);
  } catch (...) {
    // Kept for later, since the invalidation and the lifetime test have to come before the error
    // can be shown.
    failure = std::current_exception();
  }
  // Done before the lifetime test: the trip has changed on the server even if the card has closed
  // meanwhile, and other views must not keep the old note. A failed write invalidates nothing.
  if (!failure) {
    container.invalidate(deliveryNoteProvider(scope));
    refreshAfterDeliveryNoteSaved(container);
  }
  if (!alive) co_return;
  // Cleared before either rebuild below, so the buttons come back. After a failure the card stays
  // open with its values, and the user can save again.
  self->saving_ = false;
  if (failure) {
    fw::logFailure(kLogPrefix, "the note could not be saved", failure);
    self->error_ = refusalOrFailureText(language, failure, "planSaveFailed");
    self->ref_.rebuild();
    co_return;
  }
  self->ref_.rebuild();
  // Has to be last, as the callback may destroy the card. Nothing here uses self afterwards, and
  // runSave() tests the token before it does.
  if (self->onClose_) self->onClose_();
}

}  // namespace app
