#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <channels/image_picker.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/provider.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/date_picker.h>
#include <ui/icon_button.h>
#include <ui/loading_spinner.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "components/phone_contacts.h"
#include "data/fleet/driver.h"
#include "data/fleet/driver_save.h"

namespace app {

// What the driver dialog closes with after a save that sent an invitation: the notice's
// key and the invited address.
struct InviteNotice {
  std::string key;
  std::string email;
};

// Picks a phone contact; none when the user picks nothing or the host has no contacts.
using ContactPick = std::function<fw::Task<std::optional<PickedContact>>()>;
// Over the contacts channel of the container's messenger; tests put another in its place.
extern const fw::Provider<ContactPick> contactPickProvider;

// Creates a driver (no driver given) or edits one: name, phone with its contact and
// recent-call imports, and with "drivers.update" the account e-mail and, when creating,
// a licence photo with its expiry. Save runs the server steps that have not yet
// succeeded (see runDriverSave), so a press after a failure sends only what is missing;
// the failure stays in the dialog, led by "driversPartialSaved" once the driver exists.
// A click beside it never closes it; Escape and "Cancel" close it with false unless a
// save runs. Closes with true after a save, or with an InviteNotice when it invited.
// Widget names: driver-dialog, driver-dialog-title, driver-name, driver-phone (with
// driver-phone-contacts, driver-phone-call-history, driver-phone-hint), driver-email
// (driver-email-hint), driver-licence-section (driver-licence-camera,
// driver-licence-gallery, driver-licence-added, driver-licence-remove,
// driver-licence-expiry), driver-dialog-error, driver-dialog-cancel, driver-dialog-save;
// the fields' parts as fw::ui::TextField names them (driver-name-entry…).
class DriverDialog : public fw::ui::ModalLayer {
 public:
  static constexpr int kMaxName = 100;

  // The container must outlive the dialog. `orgId` is empty when there is none.
  DriverDialog(fw::ProviderContainer& container, std::string orgId, std::optional<Driver> driver);
  ~DriverDialog() override;

  void save();
  bool busy() const { return busy_; }
  // Checks every field and shows each one's error; true when all pass.
  bool validate();
  // Puts a picked contact in the form, as a pick from the contacts or the calls does.
  void fillFromContact(const PickedContact& contact);
  const DriverSaveState& saveState() const { return *state_; }
  Glib::ustring titleText() const { return title_.get_text(); }
  std::string errorText() const { return error_.get_visible() ? std::string(error_.get_text()) : std::string(); }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  static fw::Task<void> saving(DriverDialog* self, fw::LifetimeToken alive, DriverSaveInput input,
                               DriverSaveSteps steps);
  static fw::Task<void> pickingContact(DriverDialog* self, fw::LifetimeToken alive, bool fromCalls);
  static fw::Task<void> pickingLicence(DriverDialog* self, fw::LifetimeToken alive, fw::ImageSource source);
  DriverSaveSteps steps();
  std::optional<std::string> emailError(const std::string& email) const;
  void buildLicence();
  void refreshLicence();
  void setBusy(bool busy);
  void showError(const std::string& text);

  fw::ProviderContainer& container_;
  std::string orgId_;
  std::string language_;
  bool editing_;
  bool mayUpdate_;
  std::shared_ptr<DriverSaveState> state_;
  std::optional<std::string> licencePhoto_;
  bool busy_ = false;

  Gtk::Label title_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::TextField name_;
  Gtk::Box phoneRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  fw::ui::TextField phone_;
  fw::ui::IconButton contacts_;
  fw::ui::IconButton calls_;
  Gtk::Label phoneHint_;
  fw::ui::TextField email_;
  Gtk::Label emailHint_;
  Gtk::Box licence_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label licenceHeading_;
  Gtk::Box licenceSources_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton camera_;
  fw::ui::ActionButton gallery_;
  Gtk::Box licenceAdded_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label licenceAddedText_;
  fw::ui::ActionButton licenceRemove_;
  fw::ui::DatePicker expiry_;
  std::optional<Glib::Date> expiryShown_;
  Gtk::Label error_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton save_;
  fw::ui::LoadingSpinner spinner_{18};
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
