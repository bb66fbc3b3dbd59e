#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>
#include <ui/card.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_sheet.h"
#include "data/fleet/api_vehicle.h"
#include "data/fleet/driver.h"

namespace fw {
class Router;
}

namespace app {

// The driver of a truck: his name, phone and licence state with a call button, the way
// into his file, and for a dispatcher ("missions.manage" with "drivers.read") the
// choice of another driver and, with "drivers.create", a new driver assigned at once.
// The driver is the truck's own reference, else, with "drivers.read", the first listed
// driver whose vehicles name the truck.
// Widget names: vehicle-driver-card, vehicle-driver-open, vehicle-driver-none,
// vehicle-driver-avatar, vehicle-driver-name, vehicle-driver-phone,
// vehicle-driver-licence, vehicle-driver-assign, vehicle-driver-create, and the chooser's
// vehicle-driver-choice-<id>.
class VehicleDriverCard : public fw::ui::Card {
 public:
  static constexpr const char* kKey = "vehicle-driver-card";

  struct Current {
    std::string id;
    std::string name;
    std::optional<std::string> phone;
    bool operator==(const Current&) const = default;
  };

  // The container and the router must outlive the card.
  VehicleDriverCard(fw::ProviderContainer& container, fw::Router& router, ApiVehicle vehicle);

  const std::optional<Current>& current() const { return current_; }
  bool tappable() const { return static_cast<bool>(open_); }
  void openDriver();
  void chooseDriver();
  void createAndAssign();

  // The fields of the new-driver form.
  static std::vector<FleetField> createFields(std::string_view language);
  // The new-driver form's action: the phone trimmed and, when not empty, normalised (a
  // number that does not normalise fails with "driversPhoneInvalid"), then the driver is
  // created and handed to `created`.
  static FleetSubmit createSubmit(fw::ProviderContainer& container, std::string orgId, std::string language,
                                  std::function<void(Driver)> created);

 private:
  void build();
  static fw::Task<void> assign(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                               std::string driverId, std::string vehicleId, std::string orgId);
  static fw::Task<void> chooseFlow(fw::ProviderContainer* container, VehicleDriverCard* card, fw::LifetimeToken alive,
                                   std::vector<Driver> offered, std::string vehicleId, std::string orgId,
                                   std::string language);
  static fw::Task<void> createFlow(fw::ProviderContainer* container, VehicleDriverCard* card, fw::LifetimeToken alive,
                                   std::string vehicleId, std::string orgId, std::string language);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  ApiVehicle vehicle_;
  std::optional<Current> current_;
  std::vector<Driver> drivers_;
  std::string orgId_;
  std::string language_;
  std::function<void()> open_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
