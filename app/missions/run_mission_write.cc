/*
 * Runs a mission write and tells by a bool whether it succeeded. Success invalidates the providers
 * of that mission and of the list; failure goes to the log helper and, while the sheet is alive,
 * to a snack bar. An exception from the write ends here instead of reaching the awaiting caller.
 */
#include "missions/run_mission_write.h"

#include <log/debug_log.h>
#include <state/state.h>
#include <ui/window_host.h>

#include "core/api/api_failure.h"
#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"
#include "data/missions/mission_failure.h"
#include "data/missions/mission_providers.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";

// Rethrows to find the exception's type. A MissionFailure with a message gives its own text; one
// without, like any other exception, falls through to the fallback.
std::string failureMessage(const std::exception_ptr& failure, const std::string& fallback) {
  try {
    std::rethrow_exception(failure);
  } catch (const MissionFailure& refused) {
    if (refused.message()) return *refused.message();
  } catch (...) {
  }
  return fallback;
}

// Strings, token and action come by value so that the coroutine frame owns them across the await.
fw::Task<bool> write(Gtk::Widget* context, fw::ProviderContainer* container, fw::LifetimeToken sheetAlive,
                     std::string missionId, std::string fallbackKey, std::function<fw::Task<Mission>()> action) {
  std::exception_ptr failure;
  try {
    fw::Task<Mission> writing = action();
    co_await std::move(writing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    container->invalidate(missionProvider(missionId));
    container->invalidate(missionsProvider);
    co_return true;
  }
  logUnlessCancelled(kLogPrefix, "the mission was not saved", failure);
  // The sheet may have closed during the await, so `context` is touched only after this check.
  if (!sheetAlive) co_return false;
  const std::string text = failureMessage(failure, tr(fallbackKey, container->read(localeProvider)));
  if (auto* host = fw::ui::WindowHost::of(*context)) host->snackBars().showMessage(text);
  co_return false;
}

}  // namespace

fw::Task<bool> runMissionWrite(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken sheetAlive,
                               std::string missionId, std::string fallbackKey,
                               std::function<fw::Task<Mission>()> action) {
  return write(&context, &container, std::move(sheetAlive), std::move(missionId), std::move(fallbackKey),
               std::move(action));
}

}  // namespace app
