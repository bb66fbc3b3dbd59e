#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/dropdown.h>
#include <ui/segmented_choice.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/ops_sheet.h"
#include "data/fleet/vehicle_file_records.h"

namespace fw {
class ProviderContainer;
}

namespace app {

class FleetFormInput;

// The record of one inspection of a vehicle: its type, an optional odometer reading, the
// thirteen checklist points each marked OK, issue or not checked (an issue opens a note,
// kept when the point is set back), and general notes. Submitting checks the odometer
// (a number of at least 0, or nothing), then sends every point in checklist order; the
// sheet closes with true once recorded. A refusal keeps it open with its failure and
// every entry as it was; while sending, nothing can be changed.
// Widget names: vf-insp-type, ff-odometer, vf-insp-<code> with its segments
// vf-insp-<code>-ok, -issue and -not_checked, ff-note-<code>, ff-notes, vf-insp-error,
// vf-insp-submit, vf-insp-cancel.
class InspectionSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  InspectionSheet(fw::ProviderContainer& container, std::string vehicleId);
  ~InspectionSheet() override;

  void submit();
  void cancel();
  bool busy() const { return busy_; }
  std::string errorLine() const { return error_.get_visible() ? std::string(error_.get_text()) : std::string(); }
  // Marks the point `code` with `result` ("ok", "issue" or "not_checked") as its segment does.
  void mark(const std::string& code, const std::string& result);

 private:
  struct Point {
    fw::ui::SegmentedChoice* choice = nullptr;
    FleetFormInput* note = nullptr;
    std::string result = "ok";
  };

  void setBusy(bool busy);
  void showError(const std::string& text);
  void close(bool recorded);
  static fw::Task<void> send(InspectionSheet* self, InspectionDraft draft, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  std::string vehicleId_;
  std::string language_;
  std::string type_ = "pre_trip";
  bool busy_ = false;
  Gtk::Box form_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::Dropdown typeChoice_;
  FleetFormInput* odometer_ = nullptr;
  std::map<std::string, Point> points_;
  FleetFormInput* notes_ = nullptr;
  Gtk::Label error_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 10};
  fw::ui::ActionButton submit_;
  fw::ui::ActionButton cancel_;
  fw::Lifetime lifetime_;
};

}  // namespace app
