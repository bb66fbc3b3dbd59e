#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>

#include <string>

#include "components/ops_sheet.h"
#include "data/missions/mission.h"

namespace fw::ui {
class ActionButton;
}

namespace app {

class FleetFormInput;

// The details of one mission: its type (no empty entry: a mission always has one), the
// two company sites and the construction site of its organisation, the instructions and
// the notes (at most 1000 characters each). Save sends only what changed; nothing changed
// closes the sheet and sends nothing; a failure keeps it open with what was typed.
// Widget names: mission-edit-type, mission-edit-origin, mission-edit-destination,
// mission-edit-site (each with -combo), ff-missionInstructions-area, ff-missionNotes-area,
// mission-edit-save.
class MissionEditSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  MissionEditSheet(fw::ProviderContainer& container, Mission mission);

 private:
  void buildPickers();
  void save();
  static fw::Task<void> send(MissionEditSheet* self, fw::LifetimeToken alive, fw::Json changes);

  fw::ProviderContainer& container_;
  Mission mission_;
  std::string type_;
  std::string originSiteId_;
  std::string destinationSiteId_;
  std::string constructionSiteId_;
  std::string language_;
  bool saving_ = false;
  Gtk::Box pickers_{Gtk::ORIENTATION_VERTICAL, 8};
  FleetFormInput* instructions_ = nullptr;
  FleetFormInput* notes_ = nullptr;
  fw::ui::ActionButton* save_ = nullptr;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
