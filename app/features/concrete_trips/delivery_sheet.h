#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/text_field.h>

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/dispatch_blocks_note.h"
#include "components/fleet_form_input.h"
#include "components/ops_sheet.h"
#include "components/plan_picker.h"
#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/delivery_failure.h"

namespace app {

// The form that plans one truck trip of an order, or changes a planned one: the truck
// among those the server offers for the departure, the quantity, the departure on the
// computer's clock, the driver, the mix and, for a new trip, its first status, and notes.
// Saving checks the quantity, sends a newly chosen truck or driver through the dispatch
// gate, asks why before a swap on an edited trip, and writes; a refusal for capacity or
// allocation lists its reasons and offers an authorised user the two override boxes. It
// closes itself after a save, refreshes the order and the plan days, and says "Saved.".
// Widget names: delivery-sheet, delivery-trucks (the truck picker, or live-loading /
// live-error in its place), delivery-truck-today, delivery-quantity,
// delivery-departure (its text delivery-departure-value), delivery-drivers,
// delivery-blocks, delivery-mixes, delivery-status, delivery-notes, delivery-issue (one
// per reason), delivery-accept-capacity, delivery-accept-allocation, delivery-error,
// delivery-save, delivery-cancel.
class DeliverySheet : public OpsSheet {
 public:
  static constexpr const char* kKey = "delivery-sheet";
  using Clock = std::function<Glib::DateTime()>;

  // The container must outlive the sheet. Without a clock, the computer's.
  DeliverySheet(fw::ProviderContainer& container, ConcreteOrder order, std::optional<ConcreteTrip> trip = {},
                Clock clock = {});

  bool isEdit() const { return trip_.has_value(); }
  const std::string& truckId() const { return truckId_; }
  const std::string& driverId() const { return driverId_; }
  const std::string& mixId() const { return mixId_; }
  const Glib::DateTime& departure() const { return departure_; }
  std::string quantityText() const { return quantity_.text(); }
  const std::string& errorText() const { return error_; }
  bool saving() const { return saving_; }
  bool acceptsOverCapacity() const { return acceptCapacity_; }
  bool acceptsOverAllocation() const { return acceptAllocation_; }

  // Choosing a truck (none for the empty choice): for a new trip the driver follows the
  // truck's current driver; for an edited trip it stays.
  void pickVehicle(const std::optional<TruckOption>& truck);
  // The departure, an instant shown and typed on the organisation's clock; the trucks are
  // asked again for it.
  void setDeparture(const Glib::DateTime& instant);
  // Asks the day and then the time of the departure; cancelling either changes nothing.
  void pickDeparture();
  // One save at a time: a save asked while one runs does nothing.
  void save();

 private:
  // The instant on the organisation's wall clock, the one every time of the sheet is read on.
  Glib::DateTime orgWallClock(const Glib::DateTime& instant) const;
  void build();
  void buildTrucks(const std::string& language, const std::optional<std::string>& orgId);
  void buildDrivers(const std::string& language, const std::optional<std::string>& orgId);
  void buildMixes(const std::string& language, const std::optional<std::string>& orgId);
  void showFailure(const std::exception_ptr& failure);
  static fw::Task<void> runSave(DeliverySheet* self, fw::LifetimeToken alive);
  static fw::Task<void> runPickDeparture(DeliverySheet* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  ConcreteOrder order_;
  std::optional<ConcreteTrip> trip_;
  Clock clock_;

  std::string truckId_;
  std::string driverId_;
  std::string mixId_;
  std::string status_;
  Glib::DateTime departure_;
  bool acceptCapacity_ = false;
  bool acceptAllocation_ = false;
  std::vector<ValidationIssue> issues_;
  bool overrideOffered_ = false;
  std::string error_;
  bool saving_ = false;
  bool running_ = false;  // from the first step of a save to its end, dialogs included
  std::vector<TruckOption> trucks_;

  Gtk::Box trucksSlot_{Gtk::ORIENTATION_VERTICAL, 4};
  PlanPicker truckPicker_;
  Gtk::Label truckToday_;
  fw::ui::TextField quantity_;
  Gtk::Button departureButton_;
  Gtk::Box departureText_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label departureLabel_;
  Gtk::Label departureValue_;
  PlanPicker driverPicker_;
  DispatchBlocksNote blocks_;
  PlanPicker mixPicker_;
  PlanPicker statusPicker_;
  FleetFormInput notes_;
  Gtk::Box issuesBox_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::CheckButton acceptCapacityBox_;
  Gtk::CheckButton acceptAllocationBox_;
  Gtk::Label errorLine_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton save_;
  fw::ui::ActionButton cancel_;
  bool settingBoxes_ = false;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// Opens the sheet at once over the window of `context`; completes when it has closed.
fw::Task<std::any> showDeliverySheet(Gtk::Widget& context, fw::ProviderContainer& container, ConcreteOrder order,
                                     std::optional<ConcreteTrip> trip = {});

}  // namespace app
