#include "components/run_fleet_write.h"

#include <state/state.h>
#include <ui/window_host.h>

#include <exception>

#include "components/failure_text.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

fw::Task<bool> write(fw::ui::WindowHost* host, fw::ProviderContainer* container,
                     std::function<fw::Task<void>()> action, std::string okKey, std::string failKey) {
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  std::exception_ptr failure;
  try {
    fw::Task<void> running = action();
    co_await std::move(running);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("fleet write: ", "failed", failure);
  }
  const std::string language = container->read(localeProvider);
  const std::string text = failure ? failureText(language, failure, failKey) : tr(okKey, language);
  if (hostAlive) host->snackBars().showMessage(text);
  co_return !failure;
}

}  // namespace

fw::Task<bool> runFleetWrite(Gtk::Widget& context, fw::ProviderContainer& container,
                             std::function<fw::Task<void>()> action, std::string okKey, std::string failKey) {
  return write(fw::ui::WindowHost::of(context), &container, std::move(action), std::move(okKey),
               std::move(failKey));
}

}  // namespace app
