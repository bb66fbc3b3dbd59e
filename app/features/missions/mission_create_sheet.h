#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>

#include "components/ops_sheet.h"
#include "data/missions/mission_payloads.h"

namespace fw::ui {
class ActionButton;
}

namespace app {

class DispatchBlocksNote;
class FleetFormInput;
class MissionDateTimeField;

// A new mission of an organisation: the type ("concrete_delivery" at first, never none),
// the construction site, the vehicle and driver (marked with their dispatch blocks), the
// start, and under "More details" the end, the two company sites and the instructions.
// A picked start moves an end that is not after it to two hours later. Save refuses an
// end not after the start, runs a chosen vehicle or driver through the dispatch gate, and
// on success refreshes every mission list, closes and says "Mission saved.".
// Widget names: mission-create-type, mission-create-site, mission-create-vehicle,
// mission-create-driver, mission-create-origin, mission-create-destination (each with
// -combo), mission-create-start, mission-create-end (with -value and -clear),
// mission-create-details, ff-missionCreateInstructions-area, mission-create-error,
// mission-create-save.
class MissionCreateSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  MissionCreateSheet(fw::ProviderContainer& container, std::string orgId);

  // The draft of the sheet's values, without an override reason.
  MissionDraft draft() const;

  // The end after a start was picked: unchanged when it is after the start, else two
  // hours after the start.
  static Glib::DateTime endForPickedStart(const Glib::DateTime& start, const std::optional<Glib::DateTime>& end);

 private:
  void buildPickers();
  void pick(bool start);
  void clearTime(bool start);
  void save();
  static fw::Task<void> pickTime(MissionCreateSheet* self, fw::LifetimeToken alive, bool start);
  static fw::Task<void> send(MissionCreateSheet* self, fw::LifetimeToken alive, MissionDraft draft);

  fw::ProviderContainer& container_;
  std::string orgId_;
  std::string type_ = "concrete_delivery";
  std::string vehicleId_;
  std::string driverId_;
  std::string originSiteId_;
  std::string destinationSiteId_;
  std::string constructionSiteId_;
  std::optional<Glib::DateTime> start_;
  std::optional<Glib::DateTime> end_;
  std::string language_;
  bool saving_ = false;
  Gtk::Box pickers_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box sitePickers_{Gtk::ORIENTATION_VERTICAL, 8};
  DispatchBlocksNote* blocks_ = nullptr;
  MissionDateTimeField* startField_ = nullptr;
  MissionDateTimeField* endField_ = nullptr;
  FleetFormInput* instructions_ = nullptr;
  Gtk::Label error_;
  fw::ui::ActionButton* save_ = nullptr;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
