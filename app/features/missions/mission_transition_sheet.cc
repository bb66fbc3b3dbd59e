/*
 * Lists the statuses a mission may move to and sends the one chosen, with optional notes. Each
 * entry of next_ gets one row in rows_ at the same index, and chosen_ holds the picked status or
 * nothing. A change of chosen_ or saving_ is followed by showChoice, which redraws the rows and
 * the save button from those two members. Save starts a coroutine that passes the transition to
 * runMissionWrite, whose callback ends the saving state.
 */
#include "features/missions/mission_transition_sheet.h"

#include <async/spawn.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/state.h>
#include <text/trimmed_text.h>

#include "components/fixed_style.h"
#include "components/fleet_form_input.h"
#include "components/more_details.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/missions/mission_lifecycle.h"
#include "data/missions/mission_providers.h"
#include "data/missions/mission_labels.h"
#include "features/missions/mission_sheet_parts.h"
#include "features/missions/run_mission_write.h"
#include "ui/color.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";
constexpr int kNotesLimit = 1000;
constexpr const char* kEmptyMark = "○";
constexpr const char* kChosenMark = "●";

std::string rowCss(bool selected) {
  return selected ? "* { border: 2px solid #F79527; border-radius: 16px; padding: 12px; background: none; }"
                  : "* { border: 1px solid rgba(255, 255, 255, 0.22); border-radius: 16px; padding: 12px; "
                    "background: none; }";
}

}  // namespace

MissionTransitionSheet::MissionTransitionSheet(fw::ProviderContainer& container, Mission mission,
                                               std::vector<std::string> next)
    : OpsSheet(container, tr("missionsNewStatusTitle", container.read(localeProvider)), {}),
      container_(container),
      mission_(std::move(mission)),
      next_(std::move(next)),
      language_(container.read(localeProvider)) {
  set_name("mission-transition-sheet");
  for (const std::string& status : next_) {
    auto* row = Gtk::make_managed<Gtk::Button>();
    row->set_name("mission-move-" + status);
    row->set_relief(Gtk::RELIEF_NONE);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* mark = Gtk::make_managed<Gtk::Label>(kEmptyMark);
    // showChoice finds the mark by this name, so the two must stay equal.
    mark->set_name("mission-move-mark");
    // The mask keeps the low 24 bits: 0xFF2196F3 becomes 0x2196F3.
    const std::string colour = fw::ui::Color::rgb(missionStatusColor(status) & 0xFFFFFF).css();
    applyFixedStyle(*mark, "* { color: " + colour + "; font-size: 18px; }");
    auto* label = Gtk::make_managed<Gtk::Label>(missionStatusLabelIn(status, language_));
    label->set_xalign(0.0f);
    applyFixedStyle(*label, "* { color: #FFFFFF; font-size: 16px; font-weight: bold; }");
    content->pack_start(*mark, Gtk::PACK_SHRINK);
    content->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
    row->add(*content);
    row->signal_clicked().connect([this, status] { choose(status); });
    rows_.push_back(row);
    addChild(*row);
  }
  notes_ = &missionTextArea("missionMoveNotes", tr("missionsNotes", language_), "", kNotesLimit, language_);
  auto* details = Gtk::make_managed<MoreDetails>(tr("moreDetails", language_), std::vector<Gtk::Widget*>{notes_});
  details->header().set_name("mission-move-details");
  addChild(*details);
  save_ = &missionSaveButton("mission-move-save", language_);
  save_->signal_clicked().connect([this] { save(); });
  addChild(*save_);
  show_all_children();
  // Brings the new save button to its disabled state, as nothing is chosen yet.
  showChoice();
}

// Picking the chosen row again clears the choice, which disables save. Clicks during a save are
// ignored, so the rows keep showing the status being sent.
void MissionTransitionSheet::choose(const std::string& status) {
  if (saving_) return;
  if (chosen_ == status)
    chosen_.reset();
  else
    chosen_ = status;
  showChoice();
}

void MissionTransitionSheet::showChoice() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // An empty chosen_ equals no status, so the rows are then all drawn unselected.
    const bool selected = chosen_ == next_[i];
    applyFixedStyle(*rows_[i], rowCss(selected));
    // The casts rely on the constructor's layout: a Box inside each button, and a Label under the
    // mark's name. Changing either there means changing it here.
    for (Gtk::Widget* part : static_cast<Gtk::Box*>(rows_[i]->get_child())->get_children())
      if (part->get_name() == "mission-move-mark")
        static_cast<Gtk::Label*>(part)->set_text(selected ? kChosenMark : kEmptyMark);
  }
  showSaving(*save_, saving_, chosen_.has_value(), language_);
}

void MissionTransitionSheet::save() {
  if (saving_ || !chosen_) return;
  saving_ = true;
  showChoice();
  // Notes of blanks alone trim to nothing and are sent as nullopt; " late " is sent as "late".
  std::string notes = fw::trimmedText(notes_->text());
  fw::spawn(send(this, lifetime_.token(), *chosen_, notes.empty() ? std::nullopt : std::optional(std::move(notes))),
            kLogPrefix);
}

fw::Task<void> MissionTransitionSheet::send(MissionTransitionSheet* self, fw::LifetimeToken alive, std::string to,
                                            std::optional<std::string> notes) {
  fw::ProviderContainer* container = &self->container_;
  // The id, status and notes are captured by value, so the write does not read the sheet's members
  // when it runs.
  MissionWrite write = [id = self->mission_.id, to, notes](std::shared_ptr<const MissionService> service) {
    return service->transition(id, to, notes);
  };
  fw::Task<void> writing = runMissionWrite(*self, *container, alive, self->mission_.id, std::move(write), [self] {
    // chosen_ is left as it was, so showChoice enables save again and the same move can be
    // retried.
    self->saving_ = false;
    self->showChoice();
  });
  co_await std::move(writing);
}

}  // namespace app
