#pragma once

#include <async/cancelled_error.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/progress_line.h>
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
class KavriApi;

// Sets a new password with the one-time code of an e-mailed reset link: the code (from the
// link when it carried one), the new password twice with a strength meter that follows
// the typing. A saved password drops this desktop's sign-in and leads to the login
// screen; a code that the server refuses offers to ask for a new link.
// Widget names: reset-password-screen, reset-password-screen-bar, reset-code (-entry),
// reset-new (-entry), reset-strength-bar, reset-strength, reset-rule, reset-confirm
// (-entry), reset-error, reset-save, reset-new-link.
class ResetPasswordScreen : public SignInFrame {
 public:
  static constexpr int kMinLength = 12;
  static constexpr int kMaxLength = 200;
  static constexpr int kMinStrength = 2;

  // The container and the router must outlive the screen.
  ResetPasswordScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> token);
  ~ResetPasswordScreen() override;

  bool busy() const { return busy_; }
  bool linkExpired() const { return linkExpired_; }
  int strength() const { return strength_; }

 private:
  void build();
  void render();
  void onPasswordChanged();
  void submit();
  void askForNewLink();
  void goBack();
  void fail(std::string key);
  static fw::Task<void> save(ResetPasswordScreen* self, fw::LifetimeToken alive, fw::Cancellable cancellable,
                             std::shared_ptr<KavriApi> api, std::shared_ptr<AuthController> controller,
                             std::string code, std::string password);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  bool busy_ = false;
  bool linkExpired_ = false;
  int strength_ = 0;
  std::optional<std::string> errorKey_;
  fw::Cancellable cancellable_;
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::TextField code_;
  fw::ui::TextField password_;
  fw::ui::ProgressLine strengthBar_;
  Gtk::Label strengthText_;
  Gtk::Label rule_;
  fw::ui::TextField confirmation_;
  ErrorLine errorLine_;
  BusyButton save_;
  fw::ui::ActionButton newLink_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
