/*
 * Runs the sign-in panel as a small state machine driven by mapping, a timer and coroutines.
 * on_map() calls start(), requestCode() stores the request and arms the timer, and each tick sends
 * a poll until one is approved, the server no longer knows the request, or stop() ends the round.
 * render() derives what is visible from errorKey_ and request_. requestCode() and sendPoll() each
 * hold a lifetime token and a cancellable, and check both after their wait before they touch the
 * panel again.
 */
#include "features/auth/desktop_qr_sign_in.h"

#include <async/spawn.h>
#include <http/http_exception.h>
#include <log/debug_log.h>
#include <ui/style_class.h>
#include <nlohmann/json.hpp>

#include "base/api/answer_json.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/auth/auth_provider.h"
#include "features/auth/sign_in_timers_provider.h"
#include "json/json_members.h"

namespace app {

namespace {

bool someoneSignedIn(fw::ProviderContainer& container) {
  return container.read(authProvider).status == AuthStatus::authenticated;
}

constexpr const char* kLightRed = "#FCA5A5";

// An answer's body when it is a JSON object; an empty object otherwise.
fw::Json objectOf(const fw::HttpResponse& response) {
  fw::Json body = answerJsonOrNull(response);
  return body.is_object() ? body : fw::Json::object();
}

// A 200 answer without an access token counts as not yet approved, and the polling goes on.
bool approved(const fw::HttpResponse& response, const fw::Json& body) {
  if (response.status != 200) return false;
  return fw::json::member(body, "accessToken") != nullptr;
}

// Only these two statuses lead to a new code; a failure without a status leaves the present one in
// use.
bool requestForgotten(const fw::HttpException& failure) {
  const auto status = failure.statusCode();
  return status && (*status == 404 || *status == 410);
}

fw::HttpRequest post(std::string path, const fw::Json& body, const fw::Cancellable& cancellable) {
  auto request = fw::HttpRequest::post(std::move(path), fw::HttpBody::json(body));
  request.cancellable = cancellable;
  return request;
}

}  // namespace

DesktopQrSignIn::DesktopQrSignIn(fw::ProviderContainer& container, std::string deviceName)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      container_(container),
      deviceName_(std::move(deviceName)),
      timers_(container.read(signInTimersProvider)),
      cancellable_(Gio::Cancellable::create()),
      retry_({}, fw::ui::ActionButton::Kind::text),
      progress_(32),
      qr_({}, kQrSize),
      ref_(container, [this] { build(); }) {
  set_name("qr-sign-in");
  title_.set_name("qr-title");
  title_.get_style_context()->add_class(fw::ui::style::titleMedium);
  title_.set_line_wrap(true);
  title_.set_justify(Gtk::JUSTIFY_CENTER);
  how_.set_name("qr-how");
  how_.get_style_context()->add_class(fw::ui::style::bodySmall);
  how_.set_line_wrap(true);
  how_.set_justify(Gtk::JUSTIFY_CENTER);
  how_.set_max_width_chars(40);
  error_.set_name("qr-error");
  error_.set_line_wrap(true);
  error_.set_justify(Gtk::JUSTIFY_CENTER);
  applyFixedStyle(error_, std::string("* { color: ") + kLightRed + "; }");
  retry_.set_name("qr-retry");
  retry_.set_halign(Gtk::ALIGN_CENTER);
  retry_.signal_clicked().connect([this] { start(); });
  progress_.set_name("qr-progress");
  code_.set_name("qr-short-code");
  code_.set_selectable(true);
  code_.set_direction(Gtk::TEXT_DIR_LTR);
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&title_, &how_, &error_, &retry_, &progress_, &qr_, &code_})
    pack_start(*part, Gtk::PACK_SHRINK);
  // These parts are left out of an ancestor's show_all(), so render() alone decides which of them
  // appear.
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&error_, &retry_, &progress_, &qr_, &code_})
    part->set_no_show_all(true);
  title_.show();
  how_.show();
  ref_.rebuild();
}

// Once this destructor has run, an unmap no longer reaches the override here, so a panel destroyed
// on screen must stop its work itself.
DesktopQrSignIn::~DesktopQrSignIn() { stop(); }

void DesktopQrSignIn::build() {
  const std::string language = ref_.watch(localeProvider);
  title_.set_text(tr("qrTitle", language));
  how_.set_text(tr("qrHow", language));
  retry_.setLabel(tr("offRetry", language));
  render();
}

// An error wins over a request: after a failed renewal request_ still holds the old code, but it
// stays hidden. With neither, the spinner is the only one of the changing parts to show.
void DesktopQrSignIn::render() {
  const std::string language = ref_.read(localeProvider);
  const bool failed = errorKey_.has_value();
  error_.set_text(failed ? tr(*errorKey_, language) : "");
  error_.set_visible(failed);
  retry_.set_visible(failed);
  progress_.set_visible(!failed && !request_);
  const bool showing = !failed && request_;
  code_.set_visible(showing);
  if (request_) qr_.setData(request_->qr);
  // A request whose text makes no symbol leaves the short code alone, not a blank square.
  qr_.set_visible(showing && !qr_.symbol().empty());
  if (!request_) return;
  // The code comes from the server, so it is escaped before it enters the markup. Pango counts
  // letter spacing in 1024ths of a point: 6144 is 6 points.
  code_.set_markup("<span size=\"xx-large\" weight=\"bold\" letter_spacing=\"6144\">" +
                   Glib::Markup::escape_text(request_->code) + "</span>");
}

void DesktopQrSignIn::on_map() {
  Gtk::Box::on_map();
  if (!done_) start();
}

void DesktopQrSignIn::on_unmap() {
  stop();
  Gtk::Box::on_unmap();
}

// Running coroutines keep the cancelled object they were given; the fresh one serves the next
// start(). starting_ is cleared here because a cancelled requestCode() returns without doing so.
void DesktopQrSignIn::stop() {
  pollTimer_.cancel();
  cancellable_->cancel();
  cancellable_ = Gio::Cancellable::create();
  starting_ = false;
}

// Serves each showing, the retry button and a forgotten request. starting_ keeps a second click
// from sending a second request, and the timer stays off until a new answer arrives.
void DesktopQrSignIn::start() {
  pollTimer_.cancel();
  // Signed in another way (the password beside it): no code is asked for any more.
  if (starting_ || someoneSignedIn(container_)) return;
  starting_ = true;
  fw::spawn(requestCode(this, lifetime_.token(), cancellable_, deviceName_), "qr sign-in: ");
}

void DesktopQrSignIn::armPoll() {
  pollTimer_ = timers_(kPollInterval, [this] {
    // The next tick is armed before the poll, because poll() may call stop(), which must find that
    // timer to cancel it.
    armPoll();
    poll();
  });
}

void DesktopQrSignIn::poll() {
  if (!request_ || done_) return;
  if (someoneSignedIn(container_)) {
    stop();
    return;
  }
  fw::spawn(sendPoll(this, lifetime_.token(), cancellable_, request_->pollBody()), "qr sign-in: ");
}

// The API client is read inside the guarded part: a container that cannot make one (no
// messenger, no secret store) shows the offline text instead of ending the process from
// a signal handler.
fw::Task<void> DesktopQrSignIn::requestCode(DesktopQrSignIn* self, fw::LifetimeToken alive, fw::Cancellable cancellable,
                                            std::string deviceName) {
  fw::Json body = fw::Json::object();
  body["deviceName"] = std::move(deviceName);
  std::optional<fw::Json> answer;
  if (!alive) co_return;
  try {
    const std::shared_ptr<KavriApi> api = self->container_.read(apiProvider);
    answer = objectOf(co_await api->client().fetch(post("/auth/qr/start", body, cancellable)));
  } catch (...) {
    logUnlessCancelled("qr sign-in: ", "no code", std::current_exception());
    answer.reset();
  }
  // A cancelled call leaves starting_ alone: stop() has reset it, and a newer start() may have set
  // it again.
  if (!alive || cancellable->is_cancelled()) co_return;
  self->starting_ = false;
  if (!answer) {
    // A failure ends the round here, with no timer armed, until the retry button or the next
    // showing calls start().
    self->errorKey_ = "qrOffline";
    self->render();
    co_return;
  }
  self->request_ = QrSignInRequest::fromJson(*answer);
  self->errorKey_.reset();
  self->render();
  self->armPoll();
}

fw::Task<void> DesktopQrSignIn::sendPoll(DesktopQrSignIn* self, fw::LifetimeToken alive, fw::Cancellable cancellable,
                                         fw::Json body) {
  std::optional<fw::Json> tokens;
  bool forgotten = false;
  if (!alive) co_return;
  try {
    const std::shared_ptr<KavriApi> api = self->container_.read(apiProvider);
    auto response = co_await api->client().fetch(post("/auth/qr/poll", body, cancellable));
    fw::Json answer = objectOf(response);
    if (approved(response, answer)) tokens = std::move(answer);
  } catch (const fw::HttpException& e) {
    // Only noted here: the panel may be gone by now, so self waits for the check below.
    forgotten = requestForgotten(e);
  } catch (...) {
    // Not yet: the next tick asks again.
    logUnlessCancelled("qr sign-in: ", "the poll failed", std::current_exception());
  }
  // Ticks do not wait for earlier answers, so two polls can both bring tokens; done_ lets only the
  // first be adopted.
  if (!alive || cancellable->is_cancelled() || self->done_) co_return;
  if (forgotten) {
    self->start();
    co_return;
  }
  if (!tokens) co_return;
  self->done_ = true;
  self->pollTimer_.cancel();
  // adopt() takes the controller and the tokens but not the panel, which may disappear while the
  // sign-in is under way.
  auto controller = self->container_.read(authProvider.notifier());
  auto adopting = adopt(std::move(controller), std::move(*tokens));
  co_await adopting;
}

// The outcome is the controller's to act on: the router leaves the login screen once the
// user is signed in. An answer that cannot be adopted leaves the panel on its last code.
fw::Task<void> DesktopQrSignIn::adopt(std::shared_ptr<AuthController> controller, fw::Json answer) {
  try {
    co_await controller->adoptSignInAnswer(std::move(answer));
  } catch (const std::exception& e) {
    fw::debugLog("qr sign-in: the approved sign-in could not be kept: ", e.what());
  } catch (...) {
    fw::debugLog("qr sign-in: the approved sign-in could not be kept");
  }
}

}  // namespace app
