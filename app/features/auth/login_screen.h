#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <async/timer.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/card.h>
#include <ui/centred_column.h>
#include <ui/segmented_choice.h>
#include <ui/text_field.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "features/auth/app_badge.h"
#include "features/auth/brand_logo.h"
#include "components/busy_button.h"
#include "features/auth/error_line.h"
#include "data/auth/login_outcome.h"

namespace fw {
class Router;
}

namespace app {

class AuthController;
class DesktopQrSignIn;

// Where every signed-out user lands: e-mail and password, Google sign-in, and the QR
// sign-in panel, with the language switch. It holds no sign-in logic: it checks its two
// fields, calls the authentication controller and turns the outcome into the next step
// (home, the second factor, the enrolment) or a message. At least 1000 wide it puts the
// QR panel beside the form; narrower, inside the column after the Google button.
// Widget names: login-screen, login-bar, login-scroll, login-email (-entry, -error), login-password (-entry,
// -error), login-forgot, login-error, login-submit, login-google, login-language with
// login-language-en/-fr/-ar, login-qr-side, login-qr-slot, login-badge.
class LoginScreen : public Gtk::Box {
 public:
  static constexpr int kWideFrom = 1000;
  static constexpr int kQrPaneWidth = 380;
  static constexpr int kMinPassword = 8;
  // The gap between the parts of the form, which has as much above and below it: small
  // enough that at 1366x820 the whole form, a two-line refusal and the language switch
  // included, fits without scrolling.
  static constexpr int kColumnSpacing = 12;

  // The container and the router must outlive the screen.
  LoginScreen(fw::ProviderContainer& container, fw::Router& router);
  ~LoginScreen() override;

  bool busy() const { return busy_; }
  bool wide() const { return wide_; }
  // The QR panel in place, if the screen has been laid out.
  DesktopQrSignIn* qrPanel() const { return qrPanel_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  using ErrorText = std::function<std::string(const std::string& language)>;

  void buildLayout();
  void build();
  void render();
  void setBusy(bool busy);
  void setError(ErrorText error);
  bool checkFields();
  void submit();
  void signInWithGoogle();
  void openForgot();
  void togglePassword();
  void chooseLanguage(int index);
  void placeQrPanel(bool wide);
  static fw::Task<void> passwordSignIn(LoginScreen* self, fw::LifetimeToken alive,
                                       std::shared_ptr<AuthController> controller, std::string email,
                                       std::string password);
  static fw::Task<void> googleSignIn(LoginScreen* self, fw::LifetimeToken alive,
                                     std::shared_ptr<AuthController> controller);
  static fw::Task<void> applyOutcome(LoginScreen* self, fw::LifetimeToken alive, LoginOutcome outcome);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  bool busy_ = false;
  bool passwordHidden_ = true;
  ErrorText errorText_;
  bool wide_ = false;
  bool pendingWide_ = false;
  DesktopQrSignIn* qrPanel_ = nullptr;
  fw::Timer relayout_;

  fw::ui::AppBar& bar_;
  Gtk::Box split_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::ScrolledWindow scroll_;
  fw::ui::CentredColumn column_;
  BrandLogo logo_;
  Gtk::Label tagLine_;
  AppBadge badge_;
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::TextField email_;
  fw::ui::TextField password_;
  fw::ui::ActionButton forgot_;
  ErrorLine errorLine_;
  BusyButton submit_;
  Gtk::Box divider_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Separator dividerStart_;
  Gtk::Label or_;
  Gtk::Separator dividerEnd_;
  Gtk::Button google_;
  Gtk::Box googleContent_{Gtk::ORIENTATION_HORIZONTAL, 10};
  Gtk::Label googleMark_;
  Gtk::Label googleText_;
  Gtk::Box qrSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::SegmentedChoice language_;
  Gtk::Box qrSide_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
