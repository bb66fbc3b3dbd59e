/*
 * Runs one write on the mission service and brings the lists and the sheet in step with its
 * outcome. The scope's revision is noted first, the write is awaited, and then the code splits
 * into a success path and a failure path. The sheet may go during the wait, so it is used only
 * behind sheetAlive, while the container is used either way and must outlive the task.
 */
#include "features/missions/run_mission_write.h"

#include <log/debug_log.h>
#include <state/state.h>
#include <ui/window_host.h>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/missions/mission_failure.h"
#include "data/missions/mission_providers.h"
#include "data/sync/store_providers.h"
#include "features/missions/mission_sheet_parts.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";

// Only a feature's own refusal carries a text meant for the user; other failures, and a refusal
// without a message, give the fallback.
std::string failureMessage(const std::exception_ptr& failure, const std::string& fallback) {
  const ClassifiedFailure refusal = classifyFailure(failure);
  return refusal.source == FailureSource::featureRefusal ? refusal.message.value_or(fallback) : fallback;
}

fw::Task<void> run(Gtk::Widget* sheet, fw::ProviderContainer* container, fw::LifetimeToken sheetAlive,
                   std::string missionId, MissionWrite write, std::function<void()> afterFailure) {
  // Must be read before the write, to be compared afterwards: 7 then 7 means that nothing reloaded
  // yet, 7 then 8 that the reload is already under way.
  const std::int64_t revision = container->read(scopeRevisionProvider(kMissionsScope));
  std::exception_ptr failure;
  try {
    // The write is also called inside the try, so a throw before its first wait is handled like a
    // failed write.
    fw::Task<Mission> writing = write(container->read(missionServiceProvider));
    co_await std::move(writing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // A write queued in the store has moved the scope's revision, which reloads both
    // already; invalidating them too would fetch the mission twice.
    if (container->read(scopeRevisionProvider(kMissionsScope)) == revision) {
      container->invalidate(missionProvider(missionId));
      container->invalidate(missionsProvider);
    }
    if (sheetAlive) closeMissionSheet(*sheet);
    co_return;
  }
  // Logged before the sheet is checked, so a failure leaves its line even when the sheet has gone.
  logUnlessCancelled(kLogPrefix, "the mission was not saved", failure);
  if (!sheetAlive) co_return;
  const std::string text = failureMessage(failure, tr("missionsSaveFailed", container->read(localeProvider)));
  // Without a window host no message is shown, but afterFailure still runs.
  if (auto* host = fw::ui::WindowHost::of(*sheet)) host->snackBars().showMessage(text);
  if (afterFailure) afterFailure();
}

}  // namespace

fw::Task<void> runMissionWrite(Gtk::Widget& sheet, fw::ProviderContainer& container, fw::LifetimeToken sheetAlive,
                               std::string missionId, MissionWrite write, std::function<void()> afterFailure) {
  return run(&sheet, &container, std::move(sheetAlive), std::move(missionId), std::move(write),
             std::move(afterFailure));
}

}  // namespace app
