/*
 * Awaits one card write and turns its outcome into a snackbar message. After the wait only
 * lifetime tokens tell whether the container and the window are still there; the card is not
 * touched again.
 */
#include "features/profile/card_write.h"

#include <state/state.h>
#include <ui/window_host.h>

#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/guard_api.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"

namespace app {

fw::Task<void> runCardWrite(Gtk::Widget& card, fw::ProviderContainer& container, fw::Task<void> write,
                            std::function<void()> onSuccess, std::optional<std::string> successKey,
                            std::string fallbackKey, std::string logPrefix) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(card);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken{};
  const fw::LifetimeToken containerAlive = container.lifetimeToken();
  std::exception_ptr failure;
  try {
    fw::Task<void> guarded = guardApi(std::move(write));
    co_await std::move(guarded);
  } catch (...) {
    // The failure is kept, not rethrown, so a caller awaiting this task goes on to its own
    // clean-up.
    failure = std::current_exception();
  }
  // Everything below leans on the container, so this test has to come before the read and the
  // callback.
  if (!containerAlive) co_return;
  const std::string language = container.read(localeProvider);
  std::optional<std::string> message;
  if (failure) {
    logUnlessCancelled(logPrefix, "the write failed", failure);
    message = failureText(language, failure, fallbackKey);
  } else {
    if (onSuccess) onSuccess();
    if (successKey) message = tr(*successKey, language);
  }
  if (message && host && hostAlive) host->snackBars().showMessage(*message);
}

}  // namespace app
