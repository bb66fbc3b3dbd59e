/*
 * Collects the values of a new mission and sends them. The pickers write into string members and
 * the time fields show start_ and end_, so buildPickers(), the rebuild callback of ref_, can
 * replace the pickers without losing a choice. save() takes draft(), checks it and sets saving_,
 * then send() takes it through the dispatch gate to the mission service. The coroutines hold a
 * lifetime token and test it after a wait before they touch the sheet again.
 */
#include "features/missions/mission_create_sheet.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/dispatch_blocks_note.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_form_input.h"
#include "components/more_details.h"
#include "data/dispatch/dispatch_readiness_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/missions/mission_failure.h"
#include "data/missions/mission_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sites/site_providers.h"
#include "features/dispatch/dispatch_gate.h"
#include "features/missions/mission_clock.h"
#include "features/missions/mission_date_time_field.h"
#include "features/missions/mission_sheet_parts.h"
#include "features/missions/pick_mission_date_time.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";
constexpr int kInstructionsLimit = 1000;

// The members use an empty string for "not chosen"; providers and the draft get nullopt instead.
std::optional<std::string> textOrNone(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// A failure of the create as the user reads it.
std::string createFailureText(const std::exception_ptr& failure, const std::string& language) {
  return refusalOrFailureText(language, failure, "missionsSaveFailed");
}

}  // namespace

MissionCreateSheet::MissionCreateSheet(fw::ProviderContainer& container, std::string orgId)
    : OpsSheet(container, tr("missionsCreateTitle", container.read(localeProvider)), {}),
      container_(container),
      orgId_(std::move(orgId)),
      language_(container.read(localeProvider)),
      ref_(container, [this] { buildPickers(); }) {
  set_name("mission-create-sheet");
  addChild(pickers_);
  blocks_ = Gtk::make_managed<DispatchBlocksNote>();
  addChild(*blocks_);
  startField_ = Gtk::make_managed<MissionDateTimeField>(
      "mission-create-start", tr("missionsStart", language_), tr("missionsClearTime", language_),
      container.read(orgTimezoneProvider), [this] { pick(true); }, [this] { clearTime(true); });
  addChild(*startField_);
  endField_ = Gtk::make_managed<MissionDateTimeField>(
      "mission-create-end", tr("missionsEnd", language_), tr("missionsClearTime", language_),
      container.read(orgTimezoneProvider), [this] { pick(false); }, [this] { clearTime(false); });
  instructions_ = &missionTextArea("missionCreateInstructions", tr("missionsInstructions", language_), "",
                                   kInstructionsLimit, language_);
  // sitePickers_ is still empty here; buildPickers() fills it later, in place.
  auto* details = Gtk::make_managed<MoreDetails>(tr("moreDetails", language_),
                                                 std::vector<Gtk::Widget*>{endField_, &sitePickers_, instructions_});
  details->header().set_name("mission-create-details");
  addChild(*details);
  error_.set_name("mission-create-error");
  error_.set_xalign(0.0f);
  applyFixedStyle(error_, "* { color: #F87171; }");
  addChild(error_);
  save_ = &missionSaveButton("mission-create-save", language_);
  save_->signal_clicked().connect([this] { save(); });
  addChild(*save_);
  show_all_children();
  // show_all_children() has just shown the empty error label too, so the hide has to follow it.
  error_.hide();
  // The first build comes last because it uses blocks_, which is null until set above.
  ref_.rebuild();
}

// compare() gives 0 for equal times, so an end equal to the start is replaced as well. With a
// start of 10:00, an end of 10:30 stays, while 10:00, 09:00 or no end gives 12:00.
Glib::DateTime MissionCreateSheet::endForPickedStart(const Glib::DateTime& start,
                                                     const std::optional<Glib::DateTime>& end) {
  if (end && end->compare(start) > 0) return *end;
  return start.add_hours(2);
}

// Makes all pickers anew from the watched lists. Each new picker starts from the value in its
// member, which is how a choice outlives a rebuild.
void MissionCreateSheet::buildPickers() {
  const std::optional<std::string> orgId = textOrNone(orgId_);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  const auto drivers = ref_.watch(driversProvider(orgId));
  const auto company = ref_.watch(companySitesProvider(orgId));
  const auto construction = ref_.watch(constructionSitesProvider(orgId));
  const DispatchReadiness readiness = watchDispatchReadiness(ref_, orgId_);
  // The old pickers go first, or each rebuild would add a second set below them.
  fw::ui::releaseChildren(pickers_);
  fw::ui::releaseChildren(sitePickers_);
  const std::string notChosen = tr("missionsNotChosen", language_);
  // Holds its own copy of readiness, because the vehicle and driver pickers keep this closure
  // after the method has returned. The chosen ids are read at the time of the call.
  auto showBlocks = [this, readiness] {
    blocks_->setBlocks(readiness.blocksFor(textOrNone(driverId_), textOrNone(vehicleId_)), readiness.checked,
                       language_);
  };
  // The picker's callback keeps a reference to value, so what is passed must be a member of the
  // sheet; a local string would be gone by the time the user chooses.
  auto picker = [this](Gtk::Box& into, const char* key, const char* label, std::string& value,
                       const MissionOptionPicker::Options& options, std::function<void()> after,
                       std::optional<std::string> emptyLabel, bool offerEmpty) {
    auto* field = Gtk::make_managed<MissionOptionPicker>(
        key, tr(label, language_), value, options,
        [&value, after](const std::string& chosen) {
          // Stored before after() runs, since showBlocks reads the ids from the members.
          value = chosen;
          if (after) after();
        },
        std::move(emptyLabel), offerEmpty);
    into.pack_start(*field, Gtk::PACK_SHRINK);
  };
  // No empty label and no empty entry: the type can be changed but not taken away.
  picker(pickers_, "mission-create-type", "missionsType", type_, missionTypeOptions(language_), {}, std::nullopt,
         false);
  picker(pickers_, "mission-create-site", "missionsSite", constructionSiteId_, constructionSiteOptions(construction),
         {}, notChosen, true);
  picker(pickers_, "mission-create-vehicle", "missionsVehicle", vehicleId_,
         missionVehicleOptions(vehicles, readiness, language_), showBlocks, tr("missionsNoVehicle", language_), true);
  picker(pickers_, "mission-create-driver", "missionsDriver", driverId_,
         missionDriverOptions(drivers, readiness, language_), showBlocks, tr("missionsUnassigned", language_), true);
  picker(sitePickers_, "mission-create-origin", "missionsLeavingFrom", originSiteId_, companySiteOptions(company), {},
         notChosen, true);
  picker(sitePickers_, "mission-create-destination", "missionsDestination", destinationSiteId_,
         companySiteOptions(company), {}, notChosen, true);
  pickers_.show_all();
  sitePickers_.show_all();
  // Run once without a pick, as fresh readiness can change the blocks of a vehicle or driver
  // chosen earlier.
  showBlocks();
}

void MissionCreateSheet::pick(bool start) { fw::spawn(pickTime(this, lifetime_.token(), start), kLogPrefix); }

// Static, with the sheet passed as a pointer: the sheet may be destroyed while the picker is open,
// and self may be used afterwards only if alive still holds.
fw::Task<void> MissionCreateSheet::pickTime(MissionCreateSheet* self, fw::LifetimeToken alive, bool start) {
  std::optional<Glib::DateTime> initial = start ? self->start_ : self->end_;
  // Without a time yet, the picker opens one hour from now: at 09:20 it offers 10:20.
  if (!initial) initial = self->container_.read(missionClockProvider)().add_hours(1);
  fw::Task<std::optional<Glib::DateTime>> picking = pickMissionDateTime(
      *self, self->container_, tr(start ? "missionsStart" : "missionsEnd", self->language_), initial);
  const std::optional<Glib::DateTime> picked = co_await std::move(picking);
  // A picker closed without a choice leaves both times as they were.
  if (!alive || !picked) co_return;
  if (start) {
    self->start_ = picked;
    // A later start can push the end along: an end of 13:00 becomes 16:00 when 14:00 is picked as
    // the start. Picking an end moves nothing, so save() still has to compare the two.
    self->end_ = endForPickedStart(*picked, self->end_);
  } else {
    self->end_ = picked;
  }
  // Both fields are refreshed, because a picked start may have changed the end too.
  self->startField_->setValue(self->start_);
  self->endField_->setValue(self->end_);
}

void MissionCreateSheet::clearTime(bool start) {
  (start ? start_ : end_).reset();
  (start ? startField_ : endField_)->setValue(std::nullopt);
}

MissionDraft MissionCreateSheet::draft() const {
  MissionDraft draft;
  draft.orgId = orgId_;
  draft.missionType = type_.empty() ? "other" : type_;
  draft.vehicleId = textOrNone(vehicleId_);
  draft.driverId = textOrNone(driverId_);
  draft.originSiteId = textOrNone(originSiteId_);
  draft.destinationSiteId = textOrNone(destinationSiteId_);
  draft.constructionSiteId = textOrNone(constructionSiteId_);
  draft.scheduledStart = start_;
  draft.scheduledEnd = end_;
  // Trimmed before the empty test, so instructions made of spaces alone are sent as none.
  draft.instructions = textOrNone(fw::trimmedText(instructions_->text()));
  return draft;
}

void MissionCreateSheet::save() {
  // One save at a time: a second press while the gate or the request is pending would create a
  // second mission.
  if (saving_) return;
  MissionDraft chosen = draft();
  // Whatever the validation error is, the user sees the end-before-start text. The sheet stays
  // open and saving_ stays false, so the times can be corrected and saved again.
  if (chosen.validationError()) {
    error_.set_text(tr("missionsEndBeforeStart", language_));
    error_.show();
    return;
  }
  error_.hide();
  saving_ = true;
  showSaving(*save_, true, true, language_);
  // send() owns the draft from here, so later edits in the sheet do not alter what is sent.
  fw::spawn(send(this, lifetime_.token(), std::move(chosen)), kLogPrefix);
}

fw::Task<void> MissionCreateSheet::send(MissionCreateSheet* self, fw::LifetimeToken alive, MissionDraft draft) {
  // Taken out of the sheet now, because the container is used after the create even when the sheet
  // is gone by then.
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  // The snack bar of the window, found while the sheet is still in it.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  fw::Task<DispatchGateOutcome> gating =
      runDispatchGate(*self, *container, alive, self->orgId_, draft.driverId, draft.vehicleId);
  const DispatchGateOutcome gate = co_await std::move(gating);
  if (!alive) co_return;
  // A stop at the gate sends nothing and frees the button, with the sheet's values kept for
  // another try.
  if (!gate.proceed) {
    self->saving_ = false;
    showSaving(*self->save_, false, true, language);
    co_return;
  }
  // Set only now, as draft() knows nothing of the reason given at the gate.
  draft.dispatchOverrideReason = gate.overrideReason;
  auto service = container->read(missionServiceProvider);
  std::exception_ptr failure;
  try {
    fw::Task<Mission> creating = service->create(std::move(draft));
    co_await std::move(creating);
  } catch (...) {
    // Kept rather than passed on, so that the log, the message and the button are handled below
    // for both outcomes.
    failure = std::current_exception();
  }
  // Comes before the lifetime test on purpose: the mission exists even if the sheet was closed
  // meanwhile, and the lists have to load it.
  if (!failure)
    container->invalidate(missionsProvider);
  else
    logUnlessCancelled(kLogPrefix, "the mission was not created", failure);
  if (!alive) co_return;
  if (host)
    host->snackBars().showMessage(failure ? createFailureText(failure, language) : tr("missionsSaved", language));
  // saving_ stays true on success, so a press while the sheet closes cannot create the mission
  // again.
  if (!failure) co_return closeMissionSheet(*self);
  self->saving_ = false;
  showSaving(*self->save_, false, true, language);
}

}  // namespace app
