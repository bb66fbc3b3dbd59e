/*
 * Checks the reset form, sends the code and the new password to /auth/reset and turns the outcome
 * into what the form shows. build() sets the translated labels and ends in render(), which draws
 * the changing state: strength_, errorKey_, busy_ and linkExpired_. submit() refuses bad input
 * through fail(), or sets busy_ and starts save(), a static coroutine that takes the screen as a
 * pointer beside a lifetime token. After a wait, save() touches the screen only when that token
 * says it is still there.
 */
#include "features/auth/reset_password_screen.h"

#include <async/spawn.h>
#include <nlohmann/json.hpp>
#include "features/auth/sign_in_navigation.h"
#include <state/state.h>
#include <ui/style_class.h>

#include "features/auth/password_strength.h"
#include "features/auth/reset_failure.h"
#include "components/fixed_style.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/theme/kavri_colors.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

void hidden(fw::ui::TextField& field) {
  field.entry().set_visibility(false);
  field.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
}

}  // namespace

ResetPasswordScreen::ResetPasswordScreen(fw::ProviderContainer& container, fw::Router& router,
                                         std::optional<std::string> token)
    : SignInFrame(container, "reset-password-screen"),
      container_(container),
      router_(router),
      cancellable_(Gio::Cancellable::create()),
      code_("reset-code", {}),
      password_("reset-new", {}),
      confirmation_("reset-confirm", {}),
      errorLine_("reset-error"),
      save_("reset-save"),
      newLink_({}, fw::ui::ActionButton::Kind::outlined),
      ref_(container, [this] { build(); }) {
  bar().showBack(true);
  bar().signalBack().connect([this] { goBack(); });
  code_.entry().set_input_hints(Gtk::INPUT_HINT_NO_SPELLCHECK);
  code_.setText(token.value_or(""));
  hidden(password_);
  hidden(confirmation_);
  password_.signalChanged().connect([this] { onPasswordChanged(); });
  strengthBar_.set_name("reset-strength-bar");
  strengthBar_.setFraction(0.0);
  strengthText_.set_name("reset-strength");
  strengthText_.set_xalign(0.0f);
  rule_.set_name("reset-rule");
  rule_.set_line_wrap(true);
  rule_.set_xalign(0.0f);
  rule_.get_style_context()->add_class(fw::ui::style::bodySmall);
  applyFixedStyle(rule_, "* { color: " + KavriColors::grey.css() + "; }");
  confirmation_.entry().signal_activate().connect([this] { submit(); });
  save_.signal_clicked().connect([this] { submit(); });
  newLink_.set_name("reset-new-link");
  newLink_.signal_clicked().connect([this] { askForNewLink(); });
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&code_, &password_, &strengthBar_, &strengthText_,
                                                               &rule_, &confirmation_, &errorLine_, &save_, &newLink_})
    card_.pack_start(*part, Gtk::PACK_SHRINK);
  column().pack_start(card_, Gtk::PACK_SHRINK);
  card_.show_all();
  // Set after card_.show_all(), which would otherwise have skipped the button and what is inside
  // it. From here on a show_all() from a parent leaves it alone, and render() decides whether it
  // shows.
  newLink_.set_no_show_all(true);
  ref_.rebuild();
}

// Cancels the request that save() may still be waiting for, since it carries this same
// cancellable.
ResetPasswordScreen::~ResetPasswordScreen() { cancellable_->cancel(); }

void ResetPasswordScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar().setTitle(tr("resetTitle", language));
  code_.setLabel(tr("mfaCode", language));
  password_.setLabel(tr("resetNew", language));
  rule_.set_text(tr("isoPwRule", language));
  confirmation_.setLabel(tr("resetConfirm", language));
  save_.setLabel(tr("resetSave", language));
  newLink_.setLabel(tr("forgotSend", language));
  render();
}

void ResetPasswordScreen::render() {
  // Reads the language without watching it, as build() holds the watch and calls this on each
  // rebuild.
  const std::string language = ref_.read(localeProvider);
  // strength_ is out of 5: a strength of 3 fills 0.6 of the bar and reads 3/5.
  strengthBar_.setFraction(strength_ / 5.0);
  strengthText_.set_text(tr("resetStrength", language) + ": " + std::to_string(strength_) + "/5");
  errorLine_.setMessage(errorKey_ ? std::optional<std::string>(tr(*errorKey_, language)) : std::nullopt);
  for (Gtk::Widget* input : std::initializer_list<Gtk::Widget*>{&code_, &password_, &confirmation_, &newLink_})
    input->set_sensitive(!busy_);
  save_.setBusy(busy_);
  newLink_.set_visible(linkExpired_);
}

void ResetPasswordScreen::onPasswordChanged() {
  strength_ = passwordStrength(password_.text().raw());
  render();
}

// Keeps the key and not the text, so that render() can translate the message again after a change
// of language.
void ResetPasswordScreen::fail(std::string key) {
  errorKey_ = std::move(key);
  render();
}

void ResetPasswordScreen::submit() {
  // The Enter key in the confirmation field comes here as well as the button, and would start a
  // second request while one is under way.
  if (busy_) return;
  const std::string code = fw::trimmedText(code_.text().raw());
  if (code.empty()) return fail("resetTokenHint");
  const int length = password_.length();
  // Both bounds are allowed: lengths 12 and 200 pass, 11 and 201 do not.
  if (length < kMinLength) return fail("isoPwTooShort");
  if (length > kMaxLength) return fail("isoPwTooLong");
  if (confirmation_.text() != password_.text() || strength_ < kMinStrength) return fail("resetMismatch");
  busy_ = true;
  errorKey_.reset();
  linkExpired_ = false;
  render();
  // The coroutine gets its own copies of the trimmed code and of the password as typed, so it
  // reads nothing from the fields once it runs.
  fw::spawn(save(this, lifetime_.token(), cancellable_, container_.read(apiProvider),
                 container_.read(authProvider.notifier()), code, password_.text().raw()),
            "password reset: ");
}

void ResetPasswordScreen::askForNewLink() {
  if (!busy_) pushTo(router_, "/forgot");
}

void ResetPasswordScreen::goBack() {
  popOr(router_, "/login");
}

fw::Task<void> ResetPasswordScreen::save(ResetPasswordScreen* self, fw::LifetimeToken alive,
                                         fw::Cancellable cancellable, std::shared_ptr<KavriApi> api,
                                         std::shared_ptr<AuthController> controller, std::string code,
                                         std::string password) {
  fw::Json body = fw::Json::object();
  body["token"] = std::move(code);
  body["newPassword"] = std::move(password);
  auto request = fw::HttpRequest::post("/auth/reset", fw::HttpBody::json(body));
  request.cancellable = cancellable;
  std::exception_ptr failure;
  try {
    co_await api->client().fetch(std::move(request));
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("password reset: ", "the new password was not saved", failure);
  }
  if (!alive) co_return;
  if (failure) {
    const ResetFailure reading = resetFailureOf(failure);
    // Both flags change before fail(), whose render() then shows the message, the unlocked fields
    // and the offer together.
    self->busy_ = false;
    self->linkExpired_ = reading.linkExpired;
    self->fail(reading.key);
    co_return;
  }
  fw::Router* router = &self->router_;
  // busy_ stays true on success, which keeps the form locked while the logout runs.
  co_await controller->forceLogout();
  if (alive) goTo(*router, "/login");
}

}  // namespace app
