/*
 * Takes the one-time code, has the controller check it against the challenge token, and moves on
 * to the home route once the startup organisation is settled. The constructor wires both Enter in
 * the code field and the verify button to submit(), which validates locally and then spawns
 * check(). Results come back as busy_, errorKey_ and errorMessage_, and render() turns those three
 * into what the widgets show. build() sets the translated texts and ends in render(), so a rebuild
 * keeps the current error and busy state.
 */
#include "features/auth/mfa_screen.h"

#include <async/spawn.h>
#include <state/state.h>
#include <ui/style_class.h>

#include "features/auth/code_field.h"
#include "features/auth/sign_in_navigation.h"
#include "features/auth/sign_in_timers_provider.h"
#include "features/auth/startup_org_wait.h"
#include "data/auth/auth_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/profile/client_app.h"
#include "text/trimmed_text.h"

namespace app {

MfaScreen::MfaScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> challengeToken)
    : SignInFrame(container, "mfa-screen"),
      container_(container),
      router_(router),
      challengeToken_(std::move(challengeToken)),
      code_("mfa-code", {}),
      errorLine_("mfa-error"),
      verify_("mfa-verify"),
      recovery_({}, fw::ui::ActionButton::Kind::outlined),
      ref_(container, [this] { build(); }) {
  // The wiring comes before the rebuild at the end, which fills in the texts; until then the
  // labels are empty.
  bar().showBack(true);
  bar().signalBack().connect([this] { goBack(); });
  description_.set_name("mfa-desc");
  description_.set_line_wrap(true);
  description_.set_xalign(0.0f);
  shapeCodeField(code_, kCodeLength);
  code_.entry().signal_activate().connect([this] { submit(); });
  verify_.signal_clicked().connect([this] { submit(); });
  recovery_.set_name("mfa-recovery");
  recovery_.signal_clicked().connect([this] { recover(); });
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&description_, &code_, &errorLine_, &verify_, &recovery_})
    card_.pack_start(*part, Gtk::PACK_SHRINK);
  column().pack_start(card_, Gtk::PACK_SHRINK);
  card_.show_all();
  ref_.rebuild();
}

// Watching the locale makes a language change run this again. An error held as a key is then
// translated anew, while one held as a finished message keeps the language it came in.
void MfaScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar().setTitle(tr("mfaTitle", language));
  description_.set_text(tr("mfaDesc", language));
  code_.setLabel(tr("mfaCode", language));
  verify_.setLabel(tr("mfaVerify", language));
  recovery_.setLabel(tr("mfaRecovery", language));
  render();
}

// Reads the locale instead of watching it, because this also runs outside build(). A key would win
// over a message, but submit() and check() leave at most one of them set; with neither, the line
// gets an empty optional.
void MfaScreen::render() {
  std::optional<std::string> error = errorMessage_;
  if (errorKey_) error = tr(*errorKey_, ref_.read(localeProvider));
  errorLine_.setMessage(error);
  verify_.setBusy(busy_);
  recovery_.set_sensitive(!busy_);
}

// Now and once more on the next turn of the loop: the router shows the page after mapping
// it, and the page it covers hands the window's focus on as it goes.
void MfaScreen::on_map() {
  SignInFrame::on_map();
  code_.entry().grab_focus();
  focusLater_ = fw::Timer::oneShot(std::chrono::milliseconds(0), [this] { code_.entry().grab_focus(); });
}

// The busy_ guard matters because Enter still reaches this method while the button shows its busy
// state. Five digits stop at "mfaInvalid", and a null or empty challenge token stops at
// "mfaExpired"; neither sends a request.
void MfaScreen::submit() {
  if (busy_) return;
  errorMessage_.reset();
  if (code_.length() != kCodeLength) {
    errorKey_ = "mfaInvalid";
    render();
    return;
  }
  if (!challengeToken_ || challengeToken_->empty()) {
    errorKey_ = "mfaExpired";
    render();
    return;
  }
  busy_ = true;
  errorKey_.reset();
  render();
  fw::spawn(check(this, lifetime_.token(), container_.read(authProvider.notifier()), *challengeToken_,
                  fw::trimmedText(code_.text().raw())),
            "second factor: ");
}

void MfaScreen::recover() {
  if (!busy_) goTo(router_, "/login");
}

void MfaScreen::goBack() { popOr(router_, "/login"); }

// Static, with its strings taken by value, because the screen may be gone before the answer
// arrives. After each wait, self may be used only once alive has been tested.
fw::Task<void> MfaScreen::check(MfaScreen* self, fw::LifetimeToken alive, std::shared_ptr<AuthController> controller,
                                std::string challengeToken, std::string code) {
  const std::optional<std::string> failure =
      co_await controller->completeMfa(std::move(challengeToken), std::move(code), alive.cancellable());
  if (!alive) co_return;
  self->busy_ = false;
  if (!failure) {
    self->render();
    // As after every sign-in step: the organisation is settled first, for at most 3 s.
    fw::Router* router = &self->router_;
    // The router pointer is taken before this wait, while self is still known to exist. If the
    // user leaves during the wait, no navigation follows.
    auto timers = self->container_.read(signInTimersProvider);
    auto settling = settleStartupOrg(self->container_, std::move(timers), alive.cancellable());
    co_await settling;
    if (alive) goTo(*router, specFor(buildProfile()).homeRoute);
    co_return;
  }
  self->errorMessage_ = failure;
  self->render();
}

}  // namespace app
