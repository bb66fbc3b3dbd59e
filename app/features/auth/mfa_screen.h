#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <async/timer.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/text_field.h>

#include <memory>
#include <optional>
#include <string>

#include "components/busy_button.h"
#include "features/auth/error_line.h"
#include "features/auth/sign_in_frame.h"

namespace fw {
class Router;
}

namespace app {

class AuthController;

// The second step of a sign-in that asks for it: the 6-digit code of an authenticator
// application, checked with the challenge token of the first step; then home.
// Widget names: mfa-screen, mfa-screen-bar, mfa-desc, mfa-code (-entry), mfa-error, mfa-verify,
// mfa-recovery.
class MfaScreen : public SignInFrame {
 public:
  static constexpr int kCodeLength = 6;

  // The container and the router must outlive the screen.
  MfaScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> challengeToken);

  bool busy() const { return busy_; }
  const std::optional<std::string>& challengeToken() const { return challengeToken_; }

 protected:
  void on_map() override;

 private:
  void build();
  void render();
  void submit();
  void recover();
  void goBack();
  static fw::Task<void> check(MfaScreen* self, fw::LifetimeToken alive, std::shared_ptr<AuthController> controller,
                              std::string challengeToken, std::string code);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::optional<std::string> challengeToken_;
  bool busy_ = false;
  std::optional<std::string> errorKey_;      // a key of the dictionary
  std::optional<std::string> errorMessage_;  // a text the controller already translated
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label description_;
  fw::ui::TextField code_;
  ErrorLine errorLine_;
  BusyButton verify_;
  fw::ui::ActionButton recovery_;
  fw::Timer focusLater_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
