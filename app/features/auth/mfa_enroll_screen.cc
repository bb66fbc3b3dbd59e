/*
 * Takes a user through setting up an authenticator: the first time the screen is mapped, start()
 * trades the enrolment token for a secret, render() then reveals the key and the code field, and
 * complete() sends the typed code back. Success waits for the start-up organisation to settle and
 * goes to the home route, while cancel() leads back to the login. setup_, busy_ and errorKey_ hold
 * the progress, and render() derives from them what is visible. The waiting is done in static
 * coroutines that check a lifetime token before they touch the screen again.
 */
#include "features/auth/mfa_enroll_screen.h"

#include <async/spawn.h>
#include <glibmm/uriutils.h>
#include <gtkmm/clipboard.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <algorithm>

#include "features/auth/auth_glyphs.h"
#include "features/auth/code_field.h"
#include "features/auth/enrollment_failure_key.h"
#include "features/auth/sign_in_navigation.h"
#include "features/auth/sign_in_timers_provider.h"
#include "features/auth/startup_org_wait.h"
#include "components/external_link.h"
#include "components/fixed_style.h"
#include "base/api/api_failure.h"
#include "data/auth/auth_provider.h"
#include "data/auth/session_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/profile/client_app.h"
#include "components/theme/kavri_colors.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "second-factor enrolment: ";

// Counts bytes and accepts ASCII digits only, so digits of another script, such as Arabic-Indic
// ones, are refused here.
bool sixDigits(const std::string& code) {
  return code.size() == MfaEnrollScreen::kCodeLength &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The requirement may be absent; the screen still opens, and start() then reports the enrolment as
// expired.
MfaEnrollScreen::MfaEnrollScreen(fw::ProviderContainer& container, fw::Router& router,
                                 std::optional<MfaEnrollmentRequired> requirement)
    : SignInFrame(container, "mfa-enroll-screen"),
      container_(container),
      router_(router),
      requirement_(std::move(requirement)),
      shield_(auth_glyphs::shield),
      copy_({}, fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::copy),
      open_({}, fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::externalLink),
      code_("mfa-enroll-code", {}),
      errorLine_("mfa-enroll-error"),
      progress_(24),
      retry_({}, fw::ui::ActionButton::Kind::filled),
      activate_("mfa-enroll-activate"),
      cancel_({}, fw::ui::ActionButton::Kind::outlined),
      ref_(container, [this] { build(); }) {
  bar().showBack(false);
  shield_.set_name("mfa-enroll-shield");
  shield_.get_style_context()->add_class(fw::ui::style::accent);
  applyFixedStyle(shield_, "* { font-size: 40px; }");
  reason_.set_name("mfa-enroll-reason");
  steps_.set_name("mfa-enroll-steps");
  steps_.get_style_context()->add_class(fw::ui::style::bodySmall);
  applyFixedStyle(steps_, "* { color: " + KavriColors::slate.css() + "; }");
  for (Gtk::Label* text : {&reason_, &steps_}) {
    text->set_line_wrap(true);
    text->set_xalign(0.0f);
  }
  secretLabel_.set_name("mfa-enroll-secret-label");
  secretLabel_.set_xalign(0.0f);
  secret_.set_name("mfa-enroll-secret");
  secret_.set_selectable(true);
  secret_.set_line_wrap(true);
  secret_.set_xalign(0.0f);
  // Keeps the key's groups in reading order when the interface itself runs from right to left, as
  // in Arabic.
  secret_.set_direction(Gtk::TEXT_DIR_LTR);
  applyFixedStyle(secret_, "* { font-family: \"JetBrainsMono\", \"JetBrains Mono\", monospace; font-size: 18px; }");
  copy_.set_name("mfa-enroll-copy");
  copy_.signal_clicked().connect([this] { copyKey(); });
  open_.set_name("mfa-enroll-open");
  open_.signal_clicked().connect([this] { openAuthenticator(); });
  keyActions_.pack_start(copy_, Gtk::PACK_SHRINK);
  keyActions_.pack_start(open_, Gtk::PACK_SHRINK);
  shapeCodeField(code_, kCodeLength);
  code_.entry().signal_activate().connect([this] { complete(); });
  progress_.set_name("mfa-enroll-progress");
  retry_.set_name("mfa-enroll-retry");
  retry_.signal_clicked().connect([this] { start(); });
  activate_.signal_clicked().connect([this] { complete(); });
  cancel_.set_name("mfa-enroll-cancel");
  cancel_.signal_clicked().connect([this] { cancel(); });
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&shield_, &reason_, &steps_, &secretLabel_, &secret_, &keyActions_, &code_,
                                           &errorLine_, &progress_, &retry_, &activate_, &cancel_})
    card_.pack_start(*part, Gtk::PACK_SHRINK);
  column().pack_start(card_, Gtk::PACK_SHRINK);
  // Comes before the no-show-all flags below. show_all() also shows what is nested in these parts,
  // such as the two key buttons in their row, which set_visible() on the row alone would not do.
  // The flags then stop a later show_all() on a parent from revealing what render() has hidden.
  card_.show_all();
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&secretLabel_, &secret_, &keyActions_, &open_, &code_,
                                                               &progress_, &retry_, &activate_})
    part->set_no_show_all(true);
  ref_.rebuild();
}

// Treats an empty token like a missing requirement, so callers have a single case to test.
std::optional<std::string> MfaEnrollScreen::token() const {
  if (!requirement_ || requirement_->enrollmentToken.empty()) return std::nullopt;
  return requirement_->enrollmentToken;
}

void MfaEnrollScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar().setTitle(tr("isoMfaRequiredTitle", language));
  reason_.set_text(tr(mfaReasonKey(requirement_ ? requirement_->reason : std::nullopt), language));
  steps_.set_text(tr("isoMfaSteps", language));
  secretLabel_.set_text(tr("isoMfaSecretLabel", language));
  copy_.setLabel(tr("isoMfaCopy", language));
  open_.setLabel(tr("isoMfaOpenApp", language));
  code_.setLabel(tr("mfaCode", language));
  retry_.setLabel(tr("isoRetry", language));
  activate_.setLabel(tr("isoMfaActivate", language));
  cancel_.setLabel(tr("isoMfaCancel", language));
  render();
}

// Without a setup, the progress shows while busy; once idle, the retry button shows if there is a
// token to retry with, and otherwise only the error and the cancel button remain. With a setup,
// the key, the code field and the activate button show, and being busy disables the field and
// marks the button instead.
void MfaEnrollScreen::render() {
  const bool ready = setup_.has_value();
  secretLabel_.set_visible(ready);
  secret_.set_visible(ready);
  keyActions_.set_visible(ready);
  // Testing ready first keeps setup_ from being dereferenced while it is empty.
  open_.set_visible(ready && !setup_->otpauthUrl.empty());
  code_.set_visible(ready);
  code_.set_sensitive(!busy_);
  if (ready) secret_.set_text(setup_->groupedSecret());
  errorLine_.setMessage(errorKey_ ? std::optional<std::string>(tr(*errorKey_, ref_.read(localeProvider)))
                                  : std::nullopt);
  progress_.set_visible(!ready && busy_);
  retry_.set_visible(!ready && !busy_ && token().has_value());
  activate_.set_visible(ready);
  activate_.setBusy(busy_);
  cancel_.set_sensitive(!busy_);
}

void MfaEnrollScreen::on_map() {
  SignInFrame::on_map();
  // GTK maps a widget each time it comes back into view. The exchange returns the old value while
  // setting the flag, so only the first mapping starts the enrolment; the retry button calls
  // start() directly.
  if (std::exchange(started_, true)) return;
  start();
}

void MfaEnrollScreen::start() {
  if (busy_) return;
  const auto enrollmentToken = token();
  // No request is made without a token, and render() offers no retry either, since a second
  // attempt would end here again.
  if (!enrollmentToken) {
    errorKey_ = "isoMfaEnrollExpired";
    render();
    return;
  }
  busy_ = true;
  errorKey_.reset();
  render();
  fw::spawn(runStart(this, lifetime_.token(), container_.read(authProvider.notifier()), *enrollmentToken), kLogPrefix);
}

// Reached from the activate button and from Enter in the code field, so it checks for itself that
// nothing is running and that a setup exists.
void MfaEnrollScreen::complete() {
  if (busy_) return;
  const auto enrollmentToken = token();
  if (!enrollmentToken || !setup_) return;
  // Trimmed before the check, so a code pasted with a space at either end still passes. A
  // malformed code is answered here without a request.
  const std::string code = fw::trimmedText(code_.text().raw());
  if (!sixDigits(code)) {
    errorKey_ = "mfaInvalid";
    render();
    return;
  }
  busy_ = true;
  errorKey_.reset();
  render();
  fw::spawn(runComplete(this, lifetime_.token(), container_.read(authProvider.notifier()), code, *enrollmentToken),
            kLogPrefix);
}

void MfaEnrollScreen::cancel() {
  if (busy_) return;
  fw::spawn(runCancel(this, lifetime_.token(), container_.read(authProvider.notifier()), token()), kLogPrefix);
}

void MfaEnrollScreen::copyKey() {
  if (!setup_) return;
  // Copies the secret as it was received, not the grouped form that render() puts on screen.
  Gtk::Clipboard::get()->set_text(setup_->secret);
  showMessage("isoMfaCopied");
}

void MfaEnrollScreen::openAuthenticator() {
  if (!setup_ || setup_->otpauthUrl.empty()) return;
  fw::spawn(runOpen(this, lifetime_.token(), setup_->otpauthUrl), kLogPrefix);
}

void MfaEnrollScreen::showMessage(const std::string& key) {
  // A screen that is not inside a window host has nowhere to show the message, which is then
  // dropped.
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(tr(key, ref_.read(localeProvider)));
}

// The failure is logged before the token is checked, so it reaches the log even if the screen has
// gone; self is used only after that check. Clearing busy_ before render() is what lets the retry
// button appear after a failure.
fw::Task<void> MfaEnrollScreen::runStart(MfaEnrollScreen* self, fw::LifetimeToken alive,
                                         std::shared_ptr<AuthController> controller, std::string token) {
  std::optional<MfaEnrollmentSetup> setup;
  std::exception_ptr failure;
  try {
    setup = co_await controller->startMfaEnrollment(std::move(token), alive.cancellable());
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the enrolment did not start", failure);
  }
  if (!alive) co_return;
  self->busy_ = false;
  if (setup)
    self->setup_ = std::move(setup);
  else
    self->errorKey_ = enrollmentFailureKey(failure, EnrollmentStep::start);
  self->render();
}

// Confirmation can fail in two ways: an exception, whose key comes from enrollmentFailureKey(), or
// a returned refusal, which shows one fixed key. Either way setup_ is kept, so the user can type
// another code for the same secret. On success busy_ stays set, which holds the buttons disabled
// until the screen is left.
fw::Task<void> MfaEnrollScreen::runComplete(MfaEnrollScreen* self, fw::LifetimeToken alive,
                                            std::shared_ptr<AuthController> controller, std::string code,
                                            std::string token) {
  std::optional<std::string> refusal;
  std::exception_ptr failure;
  try {
    refusal = co_await controller->completeMfaEnrollment(std::move(code), std::move(token), alive.cancellable());
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the enrolment was not confirmed", failure);
  }
  if (!alive) co_return;
  if (failure || refusal) {
    self->busy_ = false;
    self->errorKey_ = failure ? enrollmentFailureKey(failure, EnrollmentStep::confirmation) : "isoMfaEnrollFailed";
    self->render();
    co_return;
  }
  // Copied from self before the wait, as self may not be touched afterwards unless the token still
  // holds.
  fw::Router* router = &self->router_;
  auto timers = self->container_.read(signInTimersProvider);
  auto settling = settleStartupOrg(self->container_, std::move(timers), alive.cancellable());
  co_await settling;
  if (alive) goTo(*router, specFor(buildProfile()).homeRoute);
}

fw::Task<void> MfaEnrollScreen::runCancel(MfaEnrollScreen* self, fw::LifetimeToken alive,
                                          std::shared_ptr<AuthController> controller,
                                          std::optional<std::string> token) {
  fw::Router* router = &self->router_;
  // Without a token there is no enrolment to call off on the server, and the screen goes straight
  // back to the login.
  if (token) co_await controller->cancelMfaEnrollment(std::move(*token), alive.cancellable());
  if (alive) goTo(*router, "/login");
}

fw::Task<void> MfaEnrollScreen::runOpen(MfaEnrollScreen* self, fw::LifetimeToken alive, std::string url) {
  bool opened = false;
  // A text without a URI scheme, such as "abc", is not handed to the system; it leaves opened
  // false and ends in the same message as a link that could not be opened.
  if (!Glib::uri_parse_scheme(url).empty()) {
    auto opening = openExternalLink(self->container_, [url] { return url; });
    opened = co_await opening;
  }
  // The token is tested first, because self may have been destroyed while the link was opening.
  if (alive && !opened) self->showMessage("isoMfaNoAuthenticator");
}

}  // namespace app
