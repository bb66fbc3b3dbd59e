/*
 * Runs a write as a coroutine, turns its outcome into one text and a bool, and shows the text in
 * the window's snack bar. An exception from the write ends here: it is logged unless it was a
 * cancellation, and the caller gets false.
 */
#include "components/run_fleet_write.h"

#include <state/state.h>
#include <ui/window_host.h>

#include <exception>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"

namespace app {

namespace {

fw::Task<bool> write(fw::ui::WindowHost* host, fw::ProviderContainer* container, std::function<fw::Task<void>()> action,
                     std::string okKey, std::string failKey, std::string offlineKey) {
  // The window may close during the await, so the host is used afterwards only if this token still
  // holds.
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  std::exception_ptr failure;
  try {
    // Called inside the try, so that a throw from action() itself counts as a failure too.
    fw::Task<void> running = action();
    co_await std::move(running);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("fleet write: ", "failed", failure);
  }
  // Read after the await, for the language of that moment; the container must therefore outlive
  // the task.
  const std::string language = container->read(localeProvider);
  std::string text = failure ? failureText(language, failure, failKey) : tr(okKey, language);
  // The offline text replaces the failure text only when its key is given and no answer came.
  if (failure && !offlineKey.empty() && isUnanswered(failure)) text = tr(offlineKey, language);
  if (hostAlive) host->snackBars().showMessage(text);
  co_return !failure;
}

}  // namespace

// Not a coroutine itself: the host is looked up during the call, and `context` is not kept for
// later.
fw::Task<bool> runFleetWrite(Gtk::Widget& context, fw::ProviderContainer& container,
                             std::function<fw::Task<void>()> action, std::string okKey, std::string failKey,
                             std::string offlineKey) {
  return write(fw::ui::WindowHost::of(context), &container, std::move(action), std::move(okKey), std::move(failKey),
               std::move(offlineKey));
}

}  // namespace app
