#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <channels/image_picker.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <ui/action_button.h>
#include <ui/icon.h>

#include <optional>
#include <string>
#include <vector>

#include "components/fleet_form_input.h"
#include "components/ops_sheet.h"
#include "data/concrete/domain/concrete_plan.h"
#include "features/concrete_trips/order_screen_hooks.h"

namespace app {

// The truck and volume line of a delivered load: the truck's plate, else its name, else
// "—"; " · "; the delivered volume when known, else the planned one, with at most one
// decimal (halves away from zero) and its unit, in `language`.
std::string cancelDeliveredTruckLine(const ConcreteTrip& trip, std::string_view language);

// Cancelling a delivered load: a reason of at least 10 characters and at least one proof
// photo, each uploaded to the trip the moment it is picked. Submitting closes the sheet
// with a CancelDelivered (the trimmed reason, the ids in upload order). Widget names:
// cancel-delivered-sheet, cancel-delivered-line, cancel-delivered-hint,
// cancel-delivered-reason, cancel-delivered-minimum, cancel-delivered-camera,
// cancel-delivered-gallery, cancel-delivered-status (its text cancel-delivered-status-text,
// its spinner cancel-delivered-spinner), cancel-delivered-submit, cancel-delivered-back.
class CancelDeliveredSheet : public OpsSheet {
 public:
  static constexpr const char* kKey = "cancel-delivered-sheet";
  static constexpr int kMinimumReason = 10;

  // The container must outlive the sheet.
  CancelDeliveredSheet(fw::ProviderContainer& container, ConcreteTrip trip);

  bool busy() const { return busy_; }
  const std::vector<std::string>& mediaIds() const { return mediaIds_; }
  // Not busy, at least one photo, and a trimmed reason of 10 characters or more.
  bool ready() const;
  void addPhoto(fw::ImageSource source);
  void submit();

 private:
  static fw::Task<void> adding(CancelDeliveredSheet* self, fw::LifetimeToken alive, fw::ImageSource source);
  void setBusy(bool busy);
  void refresh();

  fw::ProviderContainer& container_;
  ConcreteTrip trip_;
  std::string language_;
  std::vector<std::string> mediaIds_;
  bool busy_ = false;
  Gtk::Label line_;
  Gtk::Label hint_;
  FleetFormInput reason_;
  Gtk::Label minimum_;
  Gtk::Box photoButtons_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton camera_;
  fw::ui::ActionButton gallery_;
  Gtk::Box status_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon statusIcon_;
  Gtk::Label statusText_;
  Gtk::Spinner spinner_;
  fw::ui::ActionButton submit_;
  fw::ui::ActionButton back_;
  fw::Lifetime lifetime_;
};

// Opens the sheet over the window of `context`; none when it was left without submitting.
fw::Task<std::optional<CancelDelivered>> showCancelDeliveredSheet(Gtk::Widget& context,
                                                                  fw::ProviderContainer& container, ConcreteTrip trip);

}  // namespace app
