/*
 * Sends one request about a forgotten password and shows its outcome. submit() checks the address
 * and sets busy_, send() waits for the server, then either sent_ or errorKey_ is set, and render()
 * maps these three to the widgets. After a failure the form can be sent again; after a success it
 * stays locked.
 */
#include "features/auth/forgot_password_screen.h"

#include <async/spawn.h>
#include <http/http_exception.h>
#include <nlohmann/json.hpp>
#include "features/auth/sign_in_navigation.h"
#include <state/state.h>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

// Only failures of the HTTP client can mean an unreachable server or too many attempts; the others
// get the general text.
std::string failureKey(const std::exception_ptr& error) {
  const ClassifiedFailure failure = classifyFailure(error);
  if (failure.source != FailureSource::httpClient) return "forgotErr";
  if (failure.is(FailureKind::offline)) return "serverUnreachable";
  if (failure.is(FailureKind::rateLimited)) return "rateLimited";
  return "forgotErr";
}

}  // namespace

ForgotPasswordScreen::ForgotPasswordScreen(fw::ProviderContainer& container, fw::Router& router)
    : SignInFrame(container, "forgot-password-screen"),
      router_(router),
      api_(container.read(apiProvider)),
      cancellable_(Gio::Cancellable::create()),
      email_("forgot-email", {}),
      errorLine_("forgot-error"),
      send_("forgot-send"),
      ref_(container, [this] { build(); }) {
  bar().showBack(true);
  bar().signalBack().connect([this] { goBack(); });
  description_.set_name("forgot-desc");
  description_.set_line_wrap(true);
  description_.set_xalign(0.0f);
  auto& entry = email_.entry();
  entry.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  entry.set_input_hints(Gtk::INPUT_HINT_NO_SPELLCHECK);
  entry.signal_activate().connect([this] { submit(); });
  send_.signal_clicked().connect([this] { submit(); });
  sentLine_.set_name("forgot-sent");
  sentLine_.set_line_wrap(true);
  sentLine_.set_xalign(0.0f);
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&description_, &email_, &errorLine_, &send_, &sentLine_})
    card_.pack_start(*part, Gtk::PACK_SHRINK);
  column().pack_start(card_, Gtk::PACK_SHRINK);
  card_.show_all();
  // From here on an ancestor's show_all() skips this line; render(), reached through the first
  // build, hides it until sent_ is set.
  sentLine_.set_no_show_all(true);
  ref_.rebuild();
}

// The cancelled request still ends in send(), whose token then tells it not to touch the screen.
ForgotPasswordScreen::~ForgotPasswordScreen() { cancellable_->cancel(); }

void ForgotPasswordScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar().setTitle(tr("forgotTitle", language));
  description_.set_text(tr("forgotDesc", language));
  email_.setLabel(tr("email", language));
  send_.setLabel(tr("forgotSend", language));
  sentLine_.set_text(tr("forgotSent", language));
  render();
}

void ForgotPasswordScreen::render() {
  // errorKey_ holds a key rather than a text, so a change of language translates the showing error
  // anew.
  errorLine_.setMessage(errorKey_ ? std::optional<std::string>(tr(*errorKey_, ref_.read(localeProvider)))
                                  : std::nullopt);
  email_.set_sensitive(!busy_ && !sent_);
  send_.setBusy(busy_);
  // Comes after setBusy(), so that a sent form keeps its button off whatever setBusy(false) does
  // to it.
  if (sent_) send_.set_sensitive(false);
  sentLine_.set_visible(sent_);
}

void ForgotPasswordScreen::submit() {
  // The Enter key and the button both lead here, so a second press during the request is dropped.
  if (busy_ || sent_) return;
  const std::string email = fw::trimmedText(email_.text().raw());
  // Only an '@' is asked for, after trimming: " me@host " passes as "me@host", while "me" never
  // reaches the server.
  if (email.find('@') == std::string::npos) {
    errorKey_ = "emailInvalid";
    render();
    return;
  }
  busy_ = true;
  errorKey_.reset();
  render();
  fw::spawn(send(this, lifetime_.token(), cancellable_, api_, email), "forgotten password: ");
}

void ForgotPasswordScreen::goBack() {
  popOr(router_, "/login");
}

// Static, with the client, the address and the cancellable held by value, because the screen may
// be destroyed during the wait.
fw::Task<void> ForgotPasswordScreen::send(ForgotPasswordScreen* self, fw::LifetimeToken alive,
                                          fw::Cancellable cancellable, std::shared_ptr<KavriApi> api,
                                          std::string email) {
  fw::Json body = fw::Json::object();
  body["email"] = std::move(email);
  auto request = fw::HttpRequest::post("/auth/forgot", fw::HttpBody::json(body));
  request.cancellable = cancellable;
  std::exception_ptr failure;
  try {
    co_await api->client().fetch(std::move(request));
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("forgotten password: ", "no code was sent", failure);
  }
  if (!alive) co_return;
  self->busy_ = false;
  if (failure) self->errorKey_ = failureKey(failure);
  else self->sent_ = true;
  self->render();
}

}  // namespace app
