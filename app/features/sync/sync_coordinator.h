#pragma once

#include <async/broadcast.h>
#include <async/task.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/sync/backoff.h"
#include "data/sync/one_shot_timers.h"
#include "data/sync/realtime_change.h"
#include "data/sync/sync_target.h"

namespace app {

// Decides when the engine of the open store runs: at attach ("launch"), on a timer of
// 300 s plus a random 0 to 59 s ("timer"), when the application comes back to the
// foreground ("resume") and when the network comes back after an outage or the server
// answers again after it could not be reached ("connectivity"); realtime change notices go to the engine, which
// debounces them. After each trigger the side jobs run one after another (queued GPS fixes, queued media uploads).
// Always owned by a shared_ptr.
class SyncCoordinator : public std::enable_shared_from_this<SyncCoordinator> {
 public:
  // A side job for a trigger's reason; its failure is swallowed.
  using SideJob = std::function<fw::Task<void>(std::string reason)>;

  // Where the coordinator hears of the world. Each source gives a subscription that ends
  // the reports when destroyed.
  struct Sources {
    OneShotTimers timers;
    RandomDraw random;
    // Calls back when the application returns to the foreground.
    std::function<fw::Subscription(std::function<void()> onResume)> resume;
    // Reports the network state, the current one first: true when there is no network.
    // May throw when the platform's service is unavailable; the trigger is then missing.
    std::function<fw::Subscription(std::function<void(bool offline)> onReport)> connectivity;
    // Reports whether the application's last request was answered, the current state
    // first. The network may stay up while the server is gone; an answer after a request
    // that got none means the server is back.
    std::function<fw::Subscription(std::function<void(bool answered)> onReport)> serverAnswers;
    std::function<fw::Subscription(std::function<void(const RealtimeChange&)> onChange)> changes;
    // The side jobs of a trigger, in their order; asked afresh at every trigger.
    std::function<std::vector<SideJob>()> sideJobs;
  };

  static constexpr std::chrono::seconds kTimerBase{300};
  static constexpr std::int64_t kTimerSpreadSeconds = 59;

  static std::shared_ptr<SyncCoordinator> create(Sources sources);
  ~SyncCoordinator();
  SyncCoordinator(const SyncCoordinator&) = delete;
  SyncCoordinator& operator=(const SyncCoordinator&) = delete;

  // Detaches everything first; with an engine, installs the triggers and starts a
  // "launch" run. None leaves the coordinator idle.
  void attach(std::shared_ptr<SyncTarget> engine);
  // Starts a run (backing off nothing only for "connectivity") and then the side jobs;
  // nothing without an engine.
  void trigger(const std::string& reason);
  // Cancels the timer and the subscriptions and forgets the engine.
  void dispose();

  bool attached() const { return static_cast<bool>(engine_); }

 private:
  explicit SyncCoordinator(Sources sources);
  void armSchedule();
  void listenToConnectivity();
  void onConnectivity(bool offline);
  void listenToServerAnswers();
  void onServerAnswer(bool answered);
  static fw::Task<void> runSync(std::shared_ptr<SyncTarget> engine, bool resetBackoff);
  static fw::Task<void> runSideJobs(std::vector<SideJob> jobs, std::string reason);

  Sources sources_;
  std::shared_ptr<SyncTarget> engine_;
  fw::Subscription schedule_;
  fw::Subscription lifecycle_;
  fw::Subscription connectivity_;
  fw::Subscription changes_;
  fw::Subscription serverAnswers_;
  bool wasOffline_ = false;
  bool serverWasSilent_ = false;
};

}  // namespace app
