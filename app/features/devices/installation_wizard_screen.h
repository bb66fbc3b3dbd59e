#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/text_field.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/busy_button.h"
#include "components/view_slot.h"
#include "data/gps/gps_device_profile.h"
#include "data/gps/gps_installation.h"
#include "data/gps/installation_detail.h"
#include "features/devices/sms_reply_listener.h"

namespace fw {
class Router;
}

namespace app {

// Brings one tracker online on a vehicle, stage by stage: the device and its profile (1),
// the SIM and the vehicle (2), then the commands, the verification and the end (3 to 6).
// Without an id it starts a new installation, which the first saved SIM stage creates;
// with one it loads that installation and opens at the stage its status calls for. A
// failed load shows the error view with its retry and no stage, so nothing is created
// for an installation that exists. Once the installation exists its serial number and
// profile are shown read-only, since they are never sent again; and once it has a
// vehicle the vehicle can be changed but not dropped.
// Widget names: wizard-screen, wizard-bar, wizard-locked, wizard-loading, wizard-failed,
// wizard-stage-bar, wizard-stage-<n>, wizard-error, wizard-back, wizard-next;
// stage 1: wizard-name, wizard-serial, wizard-scan, wizard-device-locked,
// wizard-profile-search, wizard-profiles, wizard-profile-<id>, wizard-profiles-empty;
// stage 2: wizard-phone, wizard-sim-preview, wizard-operator, wizard-iccid, wizard-imei,
// wizard-vehicle, wizard-vehicles-failed; the text fields' own names follow theirs;
// stages 3 and 4: wizard-cached, wizard-prepare, wizard-sms-body, wizard-open-sms,
// wizard-waiting, wizard-read-denied, wizard-reply, wizard-paste, wizard-record,
// wizard-parsed (rows wizard-parsed-host, -port, -imei, -iccid, -confidence);
// stage 5: wizard-verify, wizard-fix, wizard-reason; stage 6: wizard-summary,
// wizard-audit (cards wizard-audit-<n>), wizard-recover, wizard-no-recovery.
//
// The command stages hand the server's SMS text to the user (copied on the desktop) and
// record the tracker's answer, typed, pasted or passed on by the platform. An answer from
// the platform counts only when it comes from the installation's SIM; while a request
// runs it waits for that request to end, and it is recorded from its own text, leaving
// what the user typed in the field alone.
class InstallationWizardScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  InstallationWizardScreen(fw::ProviderContainer& container, fw::Router& router,
                           std::optional<std::string> installationId);

  int stage() const { return stage_; }
  bool busy() const { return busy_; }
  const std::optional<GpsInstallation>& installation() const { return installation_; }
  const std::optional<GpsDeviceProfile>& profile() const { return profile_; }
  const std::optional<std::string>& vehicleId() const { return vehicleId_; }

  static fw::Task<void> load(InstallationWizardScreen* self);
  static fw::Task<void> saveSimAndAdvance(InstallationWizardScreen* self);
  static fw::Task<void> scanSerial(InstallationWizardScreen* self);
  static fw::Task<std::optional<std::string>> prepare(InstallationWizardScreen* self, std::string type);
  static fw::Task<void> sendCommand(InstallationWizardScreen* self, std::string type);
  static fw::Task<void> record(InstallationWizardScreen* self, std::string type, std::optional<std::string> reply);
  static fw::Task<void> verify(InstallationWizardScreen* self);
  static fw::Task<void> recover(InstallationWizardScreen* self);
  static fw::Task<void> openSms(InstallationWizardScreen* self, std::string body);
  static fw::Task<void> refreshDetail(InstallationWizardScreen* self);

  // What the wizard holds of one command type.
  struct CommandSlot {
    std::string rendered;
    std::string commandId;
    std::optional<GpsCommand> last;
    bool cached = false;
  };
  const CommandSlot& slot(const std::string& type) const;
  const std::optional<std::string>& awaitingReply() const { return awaiting_; }
  bool noReplyAccess() const { return noReplyAccess_; }
  std::string replyText() const;
  void setReplyText(const std::string& text);

 private:
  void build();
  void buildStage(const std::string& language);
  void buildBottom(const std::string& language);
  Gtk::Widget& stageBar(const std::string& language);
  Gtk::Widget& deviceStage(const std::string& language);
  Gtk::Widget& simStage(const std::string& language);
  void refreshProfiles(const std::string& language);
  void refreshSimPreview(const std::string& language);
  void refreshVehicles(const std::string& language);
  void chooseProfile(const GpsDeviceProfile& profile);
  Gtk::Widget& commandStage(const std::string& type, const std::string& language);
  Gtk::Widget& verifyStage(const std::string& language);
  Gtk::Widget& finishStage(const std::string& language);
  Gtk::Widget& auditTrail(const std::string& language);
  std::string vehicleLabel(const std::string& language);
  void pasteReply();
  void heardReply(const SmsReply& reply);
  void heardEnd();
  void takeHeldReply();
  void endBusy();
  void pushFix();
  CommandSlot& slotOf(const std::string& type);
  void next();
  void back();
  void finish();
  void tell(const std::string& key);
  void setStage(int stage);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::optional<std::string> installationId_;
  int stage_ = 1;
  bool loading_ = false;
  bool loadFailed_ = false;
  bool busy_ = false;
  std::optional<std::string> error_;
  std::optional<GpsDeviceProfile> profile_;
  std::optional<std::string> vehicleId_;
  std::optional<GpsInstallation> installation_;
  std::optional<InstallationDetail> detail_;
  CommandSlot checkConfig_;
  CommandSlot setServer_;
  std::optional<std::string> awaiting_;
  bool noReplyAccess_ = false;
  // An answer heard while a request ran, recorded once that request ends.
  std::optional<std::pair<std::string, std::string>> heldReply_;
  std::unique_ptr<SmsReplyListener> listener_;
  std::string verifyReason_;
  std::string verifyMessage_;
  Gtk::TextView reply_;
  fw::ui::AppBar& bar_;
  ViewSlot body_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
  ViewSlot stageSlot_;
  Gtk::Box bottom_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label errorLine_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::ActionButton backButton_;
  BusyButton nextButton_{"wizard-next"};
  fw::ui::TextField name_;
  fw::ui::TextField serial_;
  fw::ui::TextField search_;
  fw::ui::TextField phone_;
  fw::ui::TextField operator_;
  fw::ui::TextField iccid_;
  fw::ui::TextField imei_;
  ViewSlot profiles_;
  Gtk::Label simPreview_;
  ViewSlot vehicles_;
  Gtk::Label vehiclesFailed_;
  int builtStage_ = 0;
  std::string builtLanguage_;
  std::string builtVehicles_;
  bool builtLocked_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
