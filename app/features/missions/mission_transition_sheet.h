#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/button.h>

#include <optional>
#include <string>
#include <vector>

#include "components/ops_sheet.h"
#include "data/missions/mission.h"

namespace fw::ui {
class ActionButton;
}

namespace app {

class FleetFormInput;

// The move of one mission to one of its allowed next statuses: one row a status (a second
// press on the chosen one clears the choice), optional notes under "More details", and
// Save only once a status is chosen.
// Widget names: mission-move-<status>, mission-move-details (the section's header),
// ff-missionMoveNotes-area, mission-move-save.
class MissionTransitionSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  MissionTransitionSheet(fw::ProviderContainer& container, Mission mission, std::vector<std::string> next);

  const std::optional<std::string>& chosen() const { return chosen_; }

 private:
  void choose(const std::string& status);
  void showChoice();
  void save();
  static fw::Task<void> send(MissionTransitionSheet* self, fw::LifetimeToken alive, std::string to,
                             std::optional<std::string> notes);

  fw::ProviderContainer& container_;
  Mission mission_;
  std::vector<std::string> next_;
  std::optional<std::string> chosen_;
  std::string language_;
  bool saving_ = false;
  std::vector<Gtk::Button*> rows_;
  FleetFormInput* notes_ = nullptr;
  fw::ui::ActionButton* save_ = nullptr;
  fw::Lifetime lifetime_;
};

}  // namespace app
