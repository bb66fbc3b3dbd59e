#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/dropdown.h>
#include <ui/loading_spinner.h>
#include <ui/text_field.h>

#include <memory>
#include <optional>
#include <string>

#include "components/fleet_form_input.h"
#include "components/ops_sheet.h"
#include "data/fleet/vehicle_detail.h"
#include "features/fleet/vehicle_page/vehicle_edit_fields.h"

namespace app {

// The sheet in which a member edits a vehicle's registry record and its operational
// status. Save checks the fields, sends the fields that differ from the record the sheet
// opened with, then a changed status with its reason, and closes with true; with nothing
// to send it closes with false. A failure keeps it open with its line. Widget names:
// vehicle-edit-sheet, veh-edit-subtitle, veh-name, veh-plate, veh-code, veh-category,
// veh-make, veh-model, veh-year, veh-color, veh-capacity, veh-capacity-unit (its -combo),
// veh-rental-day, veh-rental-volume, ff-notes-input, veh-status (its -combo),
// ff-reason-input, veh-edit-error, veh-edit-save.
class VehicleEditSheet : public OpsSheet {
 public:
  static constexpr const char* kNoStatus = "_none";

  // The container must outlive the sheet.
  VehicleEditSheet(fw::ProviderContainer& container, VehicleDetail record);

  vehicle_edit::Input input() const;
  bool saving() const { return saving_; }
  std::string errorLine() const { return error_.get_visible() ? std::string(error_.get_text()) : std::string(); }
  void save();

 private:
  static fw::Task<void> send(VehicleEditSheet* self, fw::Json changes, std::optional<std::string> status,
                             std::optional<std::string> reason, fw::LifetimeToken alive);
  fw::ui::TextField& field(const char* key, const char* labelKey, const std::string& text, int maxLength);
  Gtk::Box& pair(Gtk::Widget& first, Gtk::Widget& second);
  std::optional<std::string> chosenStatus() const;
  bool statusChanged() const { return chosenStatus() != record_.operationalStatus; }
  void refreshReason();
  void setSaving(bool saving);
  void showError(const std::string& text);
  void finish(bool saved);
  bool hasChanges() const;
  // Closing the sheet with typed changes first asks whether to throw them away.
  void guardClosing();
  static fw::Task<void> askDiscard(VehicleEditSheet* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  const VehicleDetail record_;
  std::string language_;
  std::shared_ptr<fw::WidgetRef> writes_;
  std::string capacityUnit_;
  bool unitChosen_ = false;
  bool saving_ = false;
  bool fieldsSaved_ = false;
  bool asking_ = false;

  fw::ui::TextField* name_ = nullptr;
  fw::ui::TextField* plate_ = nullptr;
  fw::ui::TextField* code_ = nullptr;
  fw::ui::TextField* category_ = nullptr;
  fw::ui::TextField* make_ = nullptr;
  fw::ui::TextField* model_ = nullptr;
  fw::ui::TextField* year_ = nullptr;
  fw::ui::TextField* color_ = nullptr;
  fw::ui::TextField* capacity_ = nullptr;
  fw::ui::TextField* rentalDay_ = nullptr;
  fw::ui::TextField* rentalVolume_ = nullptr;
  FleetFormInput* notes_ = nullptr;
  FleetFormInput* reason_ = nullptr;
  fw::ui::Dropdown unit_;
  fw::ui::Dropdown status_;
  Gtk::Label subtitle_;
  Gtk::Label error_;
  Gtk::Box saveRow_{Gtk::ORIENTATION_HORIZONTAL, 0};
  fw::ui::ActionButton saveButton_;
  fw::ui::LoadingSpinner spinner_{18};
  fw::Lifetime lifetime_;
};

}  // namespace app
