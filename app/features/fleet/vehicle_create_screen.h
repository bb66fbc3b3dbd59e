#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/dropdown.h>
#include <ui/icon_button.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/fleet/vehicle_file_records.h"

namespace fw {
class Router;
}

namespace app {

class FleetFormInput;

// The form that creates a vehicle in the effective organisation, at "/vehicles/new":
// name, plate, fleet code, category, make, model, year, chassis number, fuel type,
// capacity with its unit, ownership, colour and notes, checked only when saving. The
// category is a choice among the organisation's active categories once they are listed,
// else a free text; with the right, a category can be added beside it. A save sends the
// vehicle and replaces the screen by the new vehicle's page (or goes back when the
// answer has no id); a refusal shows above the button with every entry kept. Without
// "vehicles.create", the lock and nothing else.
// Widget names: vehicle-create-screen, vehicle-create-bar, vehicle-create-locked, the
// inputs' ff-<key> (name, plate, code, category, make, model, year, vin, fuelType,
// capacity, color, notes), vc-category (the choice), vc-category-add, vc-unit,
// vc-ownership, vc-error, vc-create.
class VehicleCreateScreen : public Gtk::Box {
 public:
  // Choices of the unit, shown as written.
  static const std::vector<std::string>& units();

  // The container and the router must outlive the screen.
  VehicleCreateScreen(fw::ProviderContainer& container, fw::Router& router);
  ~VehicleCreateScreen() override;

  void save();
  bool busy() const { return busy_; }
  std::string errorLine() const { return error_.get_visible() ? std::string(error_.get_text()) : std::string(); }
  // The category as it will be sent.
  const std::string& category() const { return category_; }

 private:
  void build();
  void buildForm();
  void showCategory(const std::vector<std::pair<std::string, std::string>>& options, bool addable);
  bool validate();
  VehicleDraft draft(const std::string& orgId) const;
  void setBusy(bool busy);
  void showError(const std::string& text);
  static fw::Task<void> send(VehicleCreateScreen* self, VehicleDraft draft, fw::LifetimeToken alive);
  static fw::Task<void> addCategory(VehicleCreateScreen* self, std::string orgId);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string language_;
  fw::ui::AppBar& bar_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 0};
  std::optional<bool> allowed_;
  std::map<std::string, FleetFormInput*> inputs_;
  Gtk::Box* categorySlot_ = nullptr;
  std::optional<std::vector<std::pair<std::string, std::string>>> shownOptions_;
  std::optional<bool> shownAddable_;
  FleetFormInput* categoryText_ = nullptr;
  fw::ui::Dropdown* categoryChoice_ = nullptr;
  fw::ui::IconButton* categoryAdd_ = nullptr;
  std::string category_;
  std::optional<std::string> orgId_;
  fw::ui::Dropdown* unit_ = nullptr;
  fw::ui::Dropdown* ownership_ = nullptr;
  Gtk::Label error_;
  fw::ui::ActionButton* create_ = nullptr;
  bool busy_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
