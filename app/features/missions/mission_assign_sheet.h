#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>

#include "components/ops_sheet.h"
#include "data/missions/mission.h"
#include "data/missions/mission_payloads.h"

namespace fw::ui {
class ActionButton;
}

namespace app {

class DispatchBlocksNote;
class FleetFormInput;
class MissionDateTimeField;

// The vehicle, driver, schedule and notes of one mission. The pickers mark what the
// dispatch checks block; under "More details" the start and end (a pick or a clear counts
// as a change, an untouched time is not sent) and the notes (at most 300 characters).
// Save refuses an end not after the start, closes without sending when nothing changed,
// and runs a new driver or vehicle through the dispatch gate, whose accepted reason
// travels with the assignment.
// Widget names: mission-assign-vehicle, mission-assign-driver (each with -combo),
// hse-dispatch-blocks..., mission-assign-details, mission-assign-start and
// mission-assign-end (with -value and -clear), ff-missionAssignNotes-area,
// mission-assign-error, mission-assign-save.
class MissionAssignSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  MissionAssignSheet(fw::ProviderContainer& container, Mission mission);

  // The assignment that the sheet's values make, without an override reason.
  MissionAssignment assignment() const;

 private:
  void buildPickers();
  void pick(bool start);
  void clearTime(bool start);
  void save();
  static fw::Task<void> pickTime(MissionAssignSheet* self, fw::LifetimeToken alive, bool start);
  static fw::Task<void> send(MissionAssignSheet* self, fw::LifetimeToken alive, MissionAssignment assignment);

  fw::ProviderContainer& container_;
  Mission mission_;
  std::string vehicleId_;
  std::string driverId_;
  std::optional<Glib::DateTime> start_;
  std::optional<Glib::DateTime> end_;
  bool startTouched_ = false;
  bool endTouched_ = false;
  std::string language_;
  bool saving_ = false;
  Gtk::Box pickers_{Gtk::ORIENTATION_VERTICAL, 8};
  DispatchBlocksNote* blocks_ = nullptr;
  MissionDateTimeField* startField_ = nullptr;
  MissionDateTimeField* endField_ = nullptr;
  FleetFormInput* notes_ = nullptr;
  Gtk::Label error_;
  fw::ui::ActionButton* save_ = nullptr;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
