#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/text_field.h>

#include <memory>
#include <optional>
#include <string>

#include "components/busy_button.h"
#include "features/auth/error_line.h"
#include "features/auth/sign_in_frame.h"
#include "data/auth/mfa_enrollment_required.h"
#include "data/auth/mfa_enrollment_setup.h"

namespace fw {
class Router;
}

namespace app {

class AuthController;

// The first setting-up of two-step verification, when a sign-in answer demands it: asks
// the server for a new authenticator key, shows it grouped for typing (with a copy button
// and, when there is a setup link, a button that opens an authenticator application),
// takes the first code and then signs in and goes home. The only way out is cancelling,
// which drops the pending sign-in; it has no back arrow.
// Widget names: mfa-enroll-screen, mfa-enroll-screen-bar, mfa-enroll-reason, mfa-enroll-steps,
// mfa-enroll-secret-label, mfa-enroll-secret, mfa-enroll-copy, mfa-enroll-open,
// mfa-enroll-code (-entry), mfa-enroll-error, mfa-enroll-progress, mfa-enroll-retry,
// mfa-enroll-activate, mfa-enroll-cancel.
class MfaEnrollScreen : public SignInFrame {
 public:
  static constexpr int kCodeLength = 6;

  // The container and the router must outlive the screen.
  MfaEnrollScreen(fw::ProviderContainer& container, fw::Router& router,
                  std::optional<MfaEnrollmentRequired> requirement);

  bool busy() const { return busy_; }
  const std::optional<MfaEnrollmentSetup>& setup() const { return setup_; }
  const std::optional<MfaEnrollmentRequired>& requirement() const { return requirement_; }

 protected:
  void on_map() override;

 private:
  std::optional<std::string> token() const;
  void build();
  void render();
  void start();
  void complete();
  void cancel();
  void copyKey();
  void openAuthenticator();
  void showMessage(const std::string& key);
  static fw::Task<void> runStart(MfaEnrollScreen* self, fw::LifetimeToken alive,
                                 std::shared_ptr<AuthController> controller, std::string token);
  static fw::Task<void> runComplete(MfaEnrollScreen* self, fw::LifetimeToken alive,
                                    std::shared_ptr<AuthController> controller, std::string code, std::string token);
  static fw::Task<void> runCancel(MfaEnrollScreen* self, fw::LifetimeToken alive,
                                  std::shared_ptr<AuthController> controller, std::optional<std::string> token);
  static fw::Task<void> runOpen(MfaEnrollScreen* self, fw::LifetimeToken alive, std::string url);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::optional<MfaEnrollmentRequired> requirement_;
  std::optional<MfaEnrollmentSetup> setup_;
  bool busy_ = false;
  bool started_ = false;
  std::optional<std::string> errorKey_;
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::Icon shield_;
  Gtk::Label reason_;
  Gtk::Label steps_;
  Gtk::Label secretLabel_;
  Gtk::Label secret_;
  Gtk::Box keyActions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton copy_;
  fw::ui::ActionButton open_;
  fw::ui::TextField code_;
  ErrorLine errorLine_;
  fw::ui::LoadingSpinner progress_;
  fw::ui::ActionButton retry_;
  BusyButton activate_;
  fw::ui::ActionButton cancel_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
