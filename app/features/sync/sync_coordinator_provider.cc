#include "features/sync/sync_coordinator_provider.h"

#include <async/lifetime.h>
#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/provider_container.h>

#include <random>
#include <utility>
#include <vector>

#include "data/fixes/driver_tracker.h"
#include "data/office/office_replay.h"
#include "data/online/online_provider.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_providers.h"
#include "data/talk/media_upload_providers.h"
#include "features/sync/network_connectivity.h"
#include "features/sync/window_resume.h"

namespace app {

namespace {

fw::Task<void> purgeRetired(std::shared_ptr<SyncEngine> engine) {
  try {
    co_await engine->forgetLocalOnly();
  } catch (const std::exception& e) {
    // Tried again with the next engine.
    fw::debugLog("sync coordinator: ", std::string("retired data could not be purged: ") + e.what());
  }
}

// The driver tracker's side job: the service's kept fixes at launch and resume, then the
// queue, forced when the network is back.
fw::Task<void> moveFixes(std::weak_ptr<DriverTracker> weak, std::string reason) {
  auto tracker = weak.lock();
  if (!tracker || !tracker->mounted()) co_return;
  if (reason == "launch" || reason == "resume") {
    auto draining = tracker->drainNative();
    co_await draining;
  }
  if (!tracker->mounted()) co_return;
  auto flushing = tracker->flush(reason == "connectivity");
  co_await flushing;
}

fw::Task<void> drainUploads(std::weak_ptr<MediaUploadQueue> weak) {
  if (auto queue = weak.lock()) co_await queue->drain();
}

// The container's token is taken when the jobs are listed, while it surely lives: the job
// runs after the ones before it, by when the container may be gone.
fw::Task<void> replayOffice(fw::ProviderContainer* container, fw::LifetimeToken alive, std::string reason) {
  if (!alive) co_return;
  co_await office::replayOfficeDrafts(*container, reason == "connectivity");
}

std::vector<SyncCoordinator::SideJob> sideJobsOf(fw::ProviderContainer& container) {
  std::vector<SyncCoordinator::SideJob> jobs;
  // The tracker only when it exists: it is never created to be flushed.
  if (container.exists(driverTrackingProvider)) {
    std::weak_ptr<DriverTracker> weak = container.read(driverTrackingProvider.notifier());
    jobs.push_back([weak](std::string reason) { return moveFixes(weak, std::move(reason)); });
  }
  if (auto queue = container.read(mediaUploadQueueProvider)) {
    std::weak_ptr<MediaUploadQueue> weak = queue;
    jobs.push_back([weak](std::string) { return drainUploads(weak); });
  }
  // The purchasing office keeps its creates in a queue of its own.
  jobs.push_back([container = &container, alive = container.lifetimeToken()](std::string reason) {
    return replayOffice(container, alive, std::move(reason));
  });
  return jobs;
}

SyncCoordinator::Sources desktopSources(fw::ProviderContainer& container) {
  auto random = std::make_shared<std::mt19937_64>(std::random_device{}());
  SyncCoordinator::Sources sources;
  sources.timers = mainLoopTimers();
  sources.random = [random](std::int64_t upper) {
    return std::uniform_int_distribution<std::int64_t>(0, upper)(*random);
  };
  sources.resume = windowResumeReports;
  sources.connectivity = networkConnectivityReports;
  sources.serverAnswers = [&container](std::function<void(bool)> onReport) {
    auto report = std::make_shared<std::function<void(bool)>>(std::move(onReport));
    return container.listen(
        onlineProvider, [report](const std::optional<bool>&, bool answered) { (*report)(answered); }, true);
  };
  sources.changes = [&container](std::function<void(const RealtimeChange&)> onChange) {
    return container.read(realtimeChangesProvider)->listen(std::move(onChange));
  };
  sources.sideJobs = [&container] { return sideJobsOf(container); };
  return sources;
}

std::shared_ptr<SyncCoordinator> buildCoordinator(fw::Ref& ref) {
  auto coordinator = SyncCoordinator::create(desktopSources(ref.container()));
  auto engines = std::make_shared<fw::Subscription>(ref.listen(
      syncEngineProvider,
      [coordinator](const std::optional<std::shared_ptr<SyncEngine>>&, const std::shared_ptr<SyncEngine>& engine) {
        coordinator->attach(engine);
        if (engine) fw::spawn(purgeRetired(engine), "sync coordinator: ");
      },
      true));
  ref.onDispose([coordinator, engines] {
    engines->cancel();
    coordinator->dispose();
  });
  return coordinator;
}

}  // namespace

const fw::Provider<std::shared_ptr<SyncCoordinator>> syncCoordinatorProvider(buildCoordinator);

}  // namespace app
