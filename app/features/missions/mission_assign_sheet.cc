/*
 * Edits a mission's vehicle, driver, times and notes in a sheet and sends them with flags for what
 * changed. The pickers are rebuilt when watched data changes, while the choices live in vehicleId_
 * and driverId_, so a rebuild does not lose them. save() checks the times, assignment() compares
 * the form with the mission as it was opened, and send() runs the dispatch gate and then the
 * write. saving_ bars a second save from the moment the first one starts.
 */
#include "features/missions/mission_assign_sheet.h"

#include <async/spawn.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/release_child.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/dispatch_blocks_note.h"
#include "components/fixed_style.h"
#include "components/fleet_form_input.h"
#include "components/more_details.h"
#include "data/dispatch/dispatch_block_text.h"
#include "data/dispatch/dispatch_readiness_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/missions/mission_providers.h"
#include "data/orgs/org_providers.h"
#include "features/dispatch/dispatch_gate.h"
#include "features/missions/mission_clock.h"
#include "features/missions/mission_date_time_field.h"
#include "features/missions/mission_option_picker.h"
#include "features/missions/mission_sheet_parts.h"
#include "features/missions/pick_mission_date_time.h"
#include "features/missions/run_mission_write.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";
constexpr int kNotesLimit = 300;

// The form uses empty text for "nothing chosen", the assignment and the readiness check use no
// value; this is the step between them.
std::optional<std::string> textOrNone(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// A server time as the computer's local time; none when missing or not a time.
std::optional<Glib::DateTime> localTimeOf(const std::optional<std::string>& iso) {
  if (!iso || iso->empty()) return std::nullopt;
  Glib::DateTime parsed = Glib::DateTime::create_from_iso8601(*iso);
  if (!parsed) return std::nullopt;
  // Only the zone changes, not the instant: 08:00 UTC shows as 10:00 on a computer two hours
  // ahead.
  return parsed.to_local();
}

}  // namespace

// The later initialisers read mission_ and not the parameter, which has been moved from by then.
MissionAssignSheet::MissionAssignSheet(fw::ProviderContainer& container, Mission mission)
    : OpsSheet(container, tr("missionsAssignTitle", container.read(localeProvider)), {}),
      container_(container),
      mission_(std::move(mission)),
      vehicleId_(mission_.vehicleId.value_or("")),
      driverId_(mission_.driverId.value_or("")),
      start_(localTimeOf(mission_.scheduledStart)),
      end_(localTimeOf(mission_.scheduledEnd)),
      language_(container.read(localeProvider)),
      ref_(container, [this] { buildPickers(); }) {
  set_name("mission-assign-sheet");
  addChild(pickers_);
  blocks_ = Gtk::make_managed<DispatchBlocksNote>();
  addChild(*blocks_);
  startField_ = Gtk::make_managed<MissionDateTimeField>(
      "mission-assign-start", tr("missionsStart", language_), tr("missionsClearTime", language_),
      container.read(orgTimezoneProvider), [this] { pick(true); }, [this] { clearTime(true); });
  endField_ = Gtk::make_managed<MissionDateTimeField>(
      "mission-assign-end", tr("missionsEnd", language_), tr("missionsClearTime", language_),
      container.read(orgTimezoneProvider), [this] { pick(false); }, [this] { clearTime(false); });
  startField_->setValue(start_);
  endField_->setValue(end_);
  notes_ = &missionTextArea("missionAssignNotes", tr("missionsNotes", language_), mission_.notes.value_or(""),
                            kNotesLimit, language_);
  // The section starts open when it already holds something, so existing times or notes are not
  // hidden.
  const bool open = start_ || end_ || !notes_->text().empty();
  auto* details = Gtk::make_managed<MoreDetails>(tr("moreDetails", language_),
                                                 std::vector<Gtk::Widget*>{startField_, endField_, notes_}, open);
  details->header().set_name("mission-assign-details");
  addChild(*details);
  error_.set_name("mission-assign-error");
  error_.set_xalign(0.0f);
  applyFixedStyle(error_, "* { color: #F87171; }");
  addChild(error_);
  save_ = &missionSaveButton("mission-assign-save", language_);
  save_->signal_clicked().connect([this] { save(); });
  addChild(*save_);
  show_all_children();
  // show_all_children() has just shown the empty error label too, so it is hidden afterwards.
  error_.hide();
  // Last, because buildPickers() writes to blocks_, which must exist by then.
  ref_.rebuild();
}

// Runs again when the vehicles, the drivers or the readiness change. New pickers start from the
// current choices, not from the mission's.
void MissionAssignSheet::buildPickers() {
  const std::optional<std::string> orgId = textOrNone(mission_.organizationId);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  const auto drivers = ref_.watch(driversProvider(orgId));
  const DispatchReadiness readiness = watchDispatchReadiness(ref_, mission_.organizationId);
  fw::ui::releaseChildren(pickers_);
  const MissionOptionPicker::Options vehicleOptions = missionVehicleOptions(vehicles, readiness, language_);
  const MissionOptionPicker::Options driverOptions = missionDriverOptions(drivers, readiness, language_);
  // Copies the readiness, as the picker callbacks call this long after buildPickers() has
  // returned. Both choices are passed each time, so changing one checks the pair again.
  auto showBlocks = [this, readiness] {
    blocks_->setBlocks(readiness.blocksFor(textOrNone(driverId_), textOrNone(vehicleId_)), readiness.checked,
                       language_);
  };
  auto* vehicle = Gtk::make_managed<MissionOptionPicker>(
      "mission-assign-vehicle", tr("missionsVehicle", language_), vehicleId_, vehicleOptions,
      [this, showBlocks](const std::string& v) {
        vehicleId_ = v;
        showBlocks();
      },
      tr("missionsNoVehicle", language_));
  auto* driver = Gtk::make_managed<MissionOptionPicker>(
      "mission-assign-driver", tr("missionsDriver", language_), driverId_, driverOptions,
      [this, showBlocks](const std::string& v) {
        driverId_ = v;
        showBlocks();
      },
      tr("missionsUnassigned", language_));
  pickers_.pack_start(*vehicle, Gtk::PACK_SHRINK);
  pickers_.pack_start(*driver, Gtk::PACK_SHRINK);
  pickers_.show_all();
  // Brings the note in line with the current choice after a rebuild, without waiting for a new
  // pick.
  showBlocks();
}

void MissionAssignSheet::pick(bool start) { fw::spawn(pickTime(this, lifetime_.token(), start), kLogPrefix); }

fw::Task<void> MissionAssignSheet::pickTime(MissionAssignSheet* self, fw::LifetimeToken alive, bool start) {
  std::optional<Glib::DateTime> initial = start ? self->start_ : self->end_;
  // An unset time is offered as one hour from now: at 14:20 the picker opens on 15:20.
  if (!initial) initial = self->container_.read(missionClockProvider)().add_hours(1);
  fw::Task<std::optional<Glib::DateTime>> picking = pickMissionDateTime(
      *self, self->container_, tr(start ? "missionsStart" : "missionsEnd", self->language_), initial);
  const std::optional<Glib::DateTime> picked = co_await std::move(picking);
  // The token is tested before self is used again. A cancelled pick leaves both the value and its
  // touched flag alone.
  if (!alive || !picked) co_return;
  (start ? self->start_ : self->end_) = picked;
  (start ? self->startTouched_ : self->endTouched_) = true;
  (start ? self->startField_ : self->endField_)->setValue(picked);
}

// Clearing counts as a change: the flag with no value means "remove the time", while no flag means
// "leave it".
void MissionAssignSheet::clearTime(bool start) {
  (start ? start_ : end_).reset();
  (start ? startTouched_ : endTouched_) = true;
  (start ? startField_ : endField_)->setValue(std::nullopt);
}

// Vehicle and driver are compared by value, so choosing another and going back counts as no
// change. Times go by the touched flags, so picking the same time again does count.
MissionAssignment MissionAssignSheet::assignment() const {
  MissionAssignment assignment;
  assignment.vehicleId = textOrNone(vehicleId_);
  assignment.driverId = textOrNone(driverId_);
  assignment.vehicleChanged = vehicleId_ != mission_.vehicleId.value_or("");
  assignment.driverChanged = driverId_ != mission_.driverId.value_or("");
  if (startTouched_) assignment.scheduledStart = start_;
  if (endTouched_) assignment.scheduledEnd = end_;
  assignment.startChanged = startTouched_;
  assignment.endChanged = endTouched_;
  const std::string notes = fw::trimmedText(notes_->text());
  // Both sides are trimmed, so spaces added at the ends are not a change. Notes that were emptied
  // are sent as empty text with the flag set.
  assignment.notesChanged = notes != fw::trimmedText(mission_.notes.value_or(""));
  if (assignment.notesChanged) assignment.notes = notes;
  return assignment;
}

void MissionAssignSheet::save() {
  if (saving_) return;
  // Checked only when both times are set. Equal times are refused too: 09:00 to 09:00 compares as
  // 0.
  if (start_ && end_ && end_->compare(*start_) <= 0) {
    error_.set_text(tr("missionsEndBeforeStart", language_));
    error_.show();
    return;
  }
  error_.hide();
  MissionAssignment chosen = assignment();
  // With nothing changed the sheet closes at once, with neither gate nor write.
  if (chosen.isNoop()) return closeMissionSheet(*this);
  // Set before the coroutine starts, so a second click returns at the top of save().
  saving_ = true;
  showSaving(*save_, true, true, language_);
  fw::spawn(send(this, lifetime_.token(), std::move(chosen)), kLogPrefix);
}

fw::Task<void> MissionAssignSheet::send(MissionAssignSheet* self, fw::LifetimeToken alive,
                                        MissionAssignment assignment) {
  fw::ProviderContainer* container = &self->container_;
  // The gate is given only what is newly assigned; an unchanged or removed driver or vehicle is
  // passed as none.
  const std::optional<std::string> newDriver = assignment.driverChanged ? assignment.driverId : std::nullopt;
  const std::optional<std::string> newVehicle = assignment.vehicleChanged ? assignment.vehicleId : std::nullopt;
  fw::Task<DispatchGateOutcome> gating =
      runDispatchGate(*self, *container, alive, self->mission_.organizationId, newDriver, newVehicle);
  const DispatchGateOutcome gate = co_await std::move(gating);
  if (!alive) co_return;
  // The gate said no: the button is released and the sheet stays open with its entries, so the
  // user can choose again.
  if (!gate.proceed) {
    self->saving_ = false;
    showSaving(*self->save_, false, true, self->language_);
    co_return;
  }
  // Has to be filled in before the write below copies the assignment.
  assignment.dispatchOverrideReason = gate.overrideReason;
  // Captures the id and the assignment by value, so the write does not read them from the sheet.
  MissionWrite write = [id = self->mission_.id, assignment](std::shared_ptr<const MissionService> service) {
    return service->assign(id, assignment);
  };
  // The callback releases the save button again; it captures the sheet itself, so it must run only
  // while the sheet exists.
  fw::Task<void> writing = runMissionWrite(*self, *container, alive, self->mission_.id, std::move(write), [self] {
    self->saving_ = false;
    showSaving(*self->save_, false, true, self->language_);
  });
  co_await std::move(writing);
}

}  // namespace app
