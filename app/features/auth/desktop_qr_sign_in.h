#pragma once

#include <async/broadcast.h>
#include <async/cancelled_error.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <json/json.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/loading_spinner.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "data/auth/qr_sign_in_request.h"
#include "data/sync/one_shot_timers.h"
#include "features/auth/qr_code_view.h"

namespace app {

class AuthController;

// Signs this computer in from the phone application: asks the server for a one-time
// sign-in request, shows it as a QR code with its short code, and asks every 2 s whether
// a phone approved it; an approval's tokens go to the authentication controller, which
// signs the user in. It works only while it is on screen: shown, it asks for a new
// request; hidden or destroyed, it stops polling and drops its requests in flight.
// Widget names: qr-sign-in, qr-title, qr-how, qr-error, qr-retry, qr-progress, qr-code,
// qr-short-code.
class DesktopQrSignIn : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kPollInterval{2000};
  static constexpr int kQrSize = 220;

  // The container must outlive the panel.
  DesktopQrSignIn(fw::ProviderContainer& container, std::string deviceName);
  ~DesktopQrSignIn() override;

  const std::string& deviceName() const { return deviceName_; }
  bool polling() const { return static_cast<bool>(pollTimer_); }
  bool done() const { return done_; }

 protected:
  void on_map() override;
  void on_unmap() override;

 private:
  void build();
  void render();
  void start();
  void stop();
  void armPoll();
  void poll();
  static fw::Task<void> requestCode(DesktopQrSignIn* self, fw::LifetimeToken alive, fw::Cancellable cancellable,
                                    std::string deviceName);
  static fw::Task<void> sendPoll(DesktopQrSignIn* self, fw::LifetimeToken alive, fw::Cancellable cancellable,
                                 fw::Json body);
  static fw::Task<void> adopt(std::shared_ptr<AuthController> controller, fw::Json answer);

  fw::ProviderContainer& container_;
  std::string deviceName_;
  OneShotTimers timers_;
  std::optional<QrSignInRequest> request_;
  std::optional<std::string> errorKey_;
  bool done_ = false;
  bool starting_ = false;
  fw::Subscription pollTimer_;
  fw::Cancellable cancellable_;
  Gtk::Label title_;
  Gtk::Label how_;
  Gtk::Label error_;
  fw::ui::ActionButton retry_;
  fw::ui::LoadingSpinner progress_;
  QrCodeView qr_;
  Gtk::Label code_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
