/*
 * Shows a form over one mission and sends the fields that differ from it. The choices live in
 * string members, not in the pickers: a picker's callback writes to its member, and a rebuild
 * makes new pickers from those members. The two text areas are built once in the constructor and
 * read at save. Saving works out the changes against the stored mission, then starts a coroutine
 * that hands the update to runMissionWrite; saving_ blocks a second save until the callback clears
 * it.
 */
#include "features/missions/mission_edit_sheet.h"

#include <async/spawn.h>
#include <state/state.h>
#include <ui/release_child.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/missions/mission_lifecycle.h"
#include "data/missions/mission_payloads.h"
#include "data/missions/mission_providers.h"
#include "data/sites/site_providers.h"
#include "features/missions/mission_option_picker.h"
#include "features/missions/mission_sheet_parts.h"
#include "features/missions/run_mission_write.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";
constexpr int kTextLimit = 1000;

// The members hold an empty string for "no site", so it becomes nullopt before it reaches a
// provider or a MissionEdit: "" gives nullopt, "s1" stays "s1".
std::optional<std::string> textOrNone(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

// Members initialise in declaration order, so mission_ already holds the mission when type_ and
// the site ids are copied from it; the parameter has been moved from by then.
MissionEditSheet::MissionEditSheet(fw::ProviderContainer& container, Mission mission)
    : OpsSheet(container, tr("w9oMissionEdit", container.read(localeProvider)), {}),
      container_(container),
      mission_(std::move(mission)),
      type_(mission_.missionType),
      originSiteId_(mission_.originSiteId.value_or("")),
      destinationSiteId_(mission_.destinationSiteId.value_or("")),
      constructionSiteId_(mission_.constructionSiteId.value_or("")),
      language_(container.read(localeProvider)),
      ref_(container, [this] { buildPickers(); }) {
  set_name("mission-edit-sheet");
  addChild(pickers_);
  instructions_ = &missionTextArea("missionInstructions", tr("missionsInstructions", language_),
                                   mission_.instructions.value_or(""), kTextLimit, language_);
  notes_ = &missionTextArea("missionNotes", tr("missionsNotes", language_), mission_.notes.value_or(""), kTextLimit,
                            language_);
  addChild(*instructions_);
  addChild(*notes_);
  save_ = &missionSaveButton("mission-edit-save", language_);
  save_->signal_clicked().connect([this] { save(); });
  addChild(*save_);
  show_all_children();
  ref_.rebuild();
}

// The pickers follow the sites as they load; what was chosen is kept across rebuilds.
void MissionEditSheet::buildPickers() {
  const std::optional<std::string> orgId = textOrNone(mission_.organizationId);
  const auto company = ref_.watch(companySitesProvider(orgId));
  const auto construction = ref_.watch(constructionSitesProvider(orgId));
  // The old pickers go before the new ones are packed, else each reload would add four more rows.
  fw::ui::releaseChildren(pickers_);
  const std::string notChosen = tr("missionsNotChosen", language_);
  auto* type = Gtk::make_managed<MissionOptionPicker>(
      "mission-edit-type", tr("missionsType", language_), type_, missionTypeOptions(language_),
      [this](const std::string& v) { type_ = v; }, std::nullopt, false);
  // A saved site missing from the options, for instance while they load, shows as not chosen, but
  // originSiteId_ still holds its id, so saving does not clear it.
  auto* origin = Gtk::make_managed<MissionOptionPicker>(
      "mission-edit-origin", tr("missionsLeavingFrom", language_), originSiteId_, companySiteOptions(company),
      [this](const std::string& v) { originSiteId_ = v; }, notChosen);
  auto* destination = Gtk::make_managed<MissionOptionPicker>(
      "mission-edit-destination", tr("missionsDestination", language_), destinationSiteId_, companySiteOptions(company),
      [this](const std::string& v) { destinationSiteId_ = v; }, notChosen);
  auto* site = Gtk::make_managed<MissionOptionPicker>(
      "mission-edit-site", tr("missionsSite", language_), constructionSiteId_, constructionSiteOptions(construction),
      [this](const std::string& v) { constructionSiteId_ = v; }, notChosen);
  for (Gtk::Widget* picker : {static_cast<Gtk::Widget*>(type), static_cast<Gtk::Widget*>(origin),
                              static_cast<Gtk::Widget*>(destination), static_cast<Gtk::Widget*>(site)}) {
    pickers_.pack_start(*picker, Gtk::PACK_SHRINK);
    // Pickers from a later rebuild come after the constructor's show_all_children, so each is
    // shown here.
    picker->show_all();
  }
}

void MissionEditSheet::save() {
  if (saving_) return;
  MissionEdit edit{type_,
                   textOrNone(originSiteId_),
                   textOrNone(destinationSiteId_),
                   textOrNone(constructionSiteId_),
                   instructions_->text(),
                   notes_->text()};
  fw::Json changes = edit.changesFrom(mission_);
  if (changes.empty()) return closeMissionSheet(*this);
  // Set before the coroutine starts, so that a second click finds it true and returns.
  saving_ = true;
  showSaving(*save_, true, true, language_);
  fw::spawn(send(this, lifetime_.token(), std::move(changes)), kLogPrefix);
}

fw::Task<void> MissionEditSheet::send(MissionEditSheet* self, fw::LifetimeToken alive, fw::Json changes) {
  fw::ProviderContainer* container = &self->container_;
  // The write captures copies of the mission and the changes, so running it does not read the
  // sheet's members.
  MissionWrite write = [mission = self->mission_, changes](std::shared_ptr<const MissionService> service) {
    return service->update(mission, changes);
  };
  fw::Task<void> writing = runMissionWrite(*self, *container, alive, self->mission_.id, std::move(write), [self] {
    self->saving_ = false;
    showSaving(*self->save_, false, true, self->language_);
  });
  co_await std::move(writing);
}

}  // namespace app
