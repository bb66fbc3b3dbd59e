#pragma once

#include <async/cancelled_error.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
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

class KavriApi;

// Asks the server to e-mail a one-time reset link to an account's address, and then says
// that the link is on its way whatever the server knows of that address; the form then
// stays closed. Widget names: forgot-password-screen, forgot-password-screen-bar, forgot-desc,
// forgot-email (-entry), forgot-error, forgot-send, forgot-sent.
class ForgotPasswordScreen : public SignInFrame {
 public:
  // The container and the router must outlive the screen.
  ForgotPasswordScreen(fw::ProviderContainer& container, fw::Router& router);
  ~ForgotPasswordScreen() override;

  bool busy() const { return busy_; }
  bool sent() const { return sent_; }

 private:
  void build();
  void render();
  void submit();
  void goBack();
  static fw::Task<void> send(ForgotPasswordScreen* self, fw::LifetimeToken alive, fw::Cancellable cancellable,
                             std::shared_ptr<KavriApi> api, std::string email);

  fw::Router& router_;
  std::shared_ptr<KavriApi> api_;
  bool busy_ = false;
  bool sent_ = false;
  std::optional<std::string> errorKey_;
  fw::Cancellable cancellable_;
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label description_;
  fw::ui::TextField email_;
  ErrorLine errorLine_;
  BusyButton send_;
  Gtk::Label sentLine_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
