/*
 * Runs the create request of a quality form, one at a time, and holds small navigation helpers for
 * these screens. run marks the form busy and spawns running, which awaits the request and then
 * calls back or shows the error. The form may close at any wait or callback, so the lifetime token
 * is checked before self is used again.
 */
#include "features/quality/qm_submit.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/window_host.h>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/tr.h"
#include "data/quality/quality_submit.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "quality submit: ";

}  // namespace

QmSubmit::QmSubmit(Gtk::Widget& form, std::string language, std::function<void(bool)> showBusy)
    : form_(form), language_(std::move(language)), showBusy_(std::move(showBusy)), identity_(SubmitIdentity::fresh()) {}

void QmSubmit::run(Send send, std::function<void()> stored, std::function<void(const std::string&)> created) {
  // A second tap while a request is out is dropped, so it sends nothing and its callbacks do not
  // run.
  if (busy_) return;
  setBusy(true);
  fw::spawn(running(this, send(identity_), std::move(stored), std::move(created), lifetime_.token()), kLogPrefix);
}

fw::Task<void> QmSubmit::running(QmSubmit* self, fw::Task<std::optional<std::string>> sending,
                                 std::function<void()> stored, std::function<void(const std::string&)> created,
                                 fw::LifetimeToken alive) {
  std::string number;
  std::exception_ptr failure;
  try {
    std::optional<std::string> made = co_await std::move(sending);
    // An answer without a number counts as a failure, so it takes the same path as a thrown error.
    if (!made) throw UnrecordedCreate();
    number = std::move(*made);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the create was not confirmed", failure);
  }
  // Runs before the lifetime check, so a stored record is reported even if the form has closed; it
  // must not rely on the form.
  if (!failure && stored) stored();
  if (!alive) co_return;
  if (failure) {
    // The next attempt's identity is worked out from this one and the failure, and must be in
    // place before the form is released.
    self->identity_ = identityAfter(self->identity_, failure);
    qmSnack(self->form_, qmSubmitError(failure, self->language_));
    self->setBusy(false);
    co_return;
  }
  // created must not be empty, as it is called unchecked. It may close the form and destroy self,
  // hence the second check of alive.
  created(number);
  if (alive) self->setBusy(false);
}

void QmSubmit::setBusy(bool busy) {
  busy_ = busy;
  if (showBusy_) showBusy_(busy);
}

void qmSnack(Gtk::Widget& widget, const std::string& text) {
  // Without a window host around the widget the message is dropped.
  if (auto* host = fw::ui::WindowHost::of(widget)) host->snackBars().showMessage(text);
}

void qmPush(fw::Router& router, const std::string& prefix, const std::string& id) {
  const std::string route = recordRoute(prefix, id);
  if (route.empty()) {
    fw::debugLog("quality: ", "a record without a usable id was not opened");
    return;
  }
  router.push(route);
}

void closeQualityForm(fw::Router& router, const std::string& fallback) {
  // With nothing to go back to, for example when the form was the first page, the fallback route
  // replaces it.
  if (router.canPop()) {
    router.pop();
    return;
  }
  router.go(fallback);
}

}  // namespace app
