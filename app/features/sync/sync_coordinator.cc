/*
 * Turns outside events into sync runs of the attached engine. attach installs the sources, whose
 * callbacks mostly end in trigger, and trigger spawns the engine's run and the side jobs as two
 * separate tasks; change notices go straight to the engine. Callbacks hold the coordinator weakly,
 * since it owns the subscriptions behind them, while a spawned run shares the engine and so may
 * finish after dispose.
 */
#include "features/sync/sync_coordinator.h"

#include <async/spawn.h>
#include <log/debug_log.h>

#include <exception>
#include <utility>

namespace app {

namespace {
constexpr const char* kLogPrefix = "sync coordinator: ";
}

// make_shared cannot reach the private constructor, and weak_from_this in the listeners needs a
// shared_ptr owner.
std::shared_ptr<SyncCoordinator> SyncCoordinator::create(Sources sources) {
  return std::shared_ptr<SyncCoordinator>(new SyncCoordinator(std::move(sources)));
}

SyncCoordinator::SyncCoordinator(Sources sources) : sources_(std::move(sources)) {}

SyncCoordinator::~SyncCoordinator() { dispose(); }

void SyncCoordinator::dispose() {
  schedule_.cancel();
  lifecycle_.cancel();
  connectivity_.cancel();
  changes_.cancel();
  serverAnswers_.cancel();
  engine_.reset();
}

void SyncCoordinator::attach(std::shared_ptr<SyncTarget> engine) {
  // The parameter holds its own reference, so attaching the engine that is already attached
  // survives the reset in dispose.
  dispose();
  engine_ = std::move(engine);
  if (!engine_) return;
  trigger("launch");
  armSchedule();
  std::weak_ptr<SyncCoordinator> weak = weak_from_this();
  if (sources_.resume)
    lifecycle_ = sources_.resume([weak] {
      if (auto self = weak.lock()) self->trigger("resume");
    });
  listenToConnectivity();
  listenToServerAnswers();
  if (sources_.changes)
    changes_ = sources_.changes([weak](const RealtimeChange& change) {
      auto self = weak.lock();
      if (self && self->engine_) self->engine_->onChangeFrame(change.orgId, change.cursor);
    });
}

void SyncCoordinator::listenToConnectivity() {
  if (!sources_.connectivity) return;
  std::weak_ptr<SyncCoordinator> weak = weak_from_this();
  try {
    connectivity_ = sources_.connectivity([weak](bool offline) {
      if (auto self = weak.lock()) self->onConnectivity(offline);
    });
  } catch (const std::exception& e) {
    // Without the network service only this trigger is missing.
    fw::debugLog(kLogPrefix, std::string("no connectivity reports: ") + e.what());
    connectivity_ = fw::Subscription();
  }
}

void SyncCoordinator::onConnectivity(bool offline) {
  // Only the step from offline to online counts: on a new coordinator the reports true, true,
  // false start one run, at the false, and a first report of false starts none.
  if (wasOffline_ && !offline) trigger("connectivity");
  wasOffline_ = offline;
}

void SyncCoordinator::listenToServerAnswers() {
  if (!sources_.serverAnswers) return;
  std::weak_ptr<SyncCoordinator> weak = weak_from_this();
  serverAnswers_ = sources_.serverAnswers([weak](bool answered) {
    if (auto self = weak.lock()) self->onServerAnswer(answered);
  });
}

// Every queue waits for the server rather than for the network: when it answers again,
// the run goes at once with every back-off forgotten, and the side jobs send the rest.
void SyncCoordinator::onServerAnswer(bool answered) {
  // Worked out before the flag is overwritten with the new answer.
  const bool back = serverWasSilent_ && answered;
  serverWasSilent_ = !answered;
  if (back) trigger("connectivity");
}

void SyncCoordinator::armSchedule() {
  schedule_.cancel();
  // A draw of 20 makes the wait 320 s; without a random source it is 300 s. timers is called
  // untested, so it must be set.
  const std::int64_t extra = sources_.random ? sources_.random(kTimerSpreadSeconds) : 0;
  std::weak_ptr<SyncCoordinator> weak = weak_from_this();
  schedule_ = sources_.timers(kTimerBase + std::chrono::seconds(extra), [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->trigger("timer");
    // The timer fires once, so each firing arms the next; if trigger led to a detach, the chain
    // ends here.
    if (self->engine_) self->armSchedule();
  });
}

void SyncCoordinator::trigger(const std::string& reason) {
  if (!engine_) return;
  fw::spawn(runSync(engine_, reason == "connectivity"), kLogPrefix);
  std::vector<SideJob> jobs = sources_.sideJobs ? sources_.sideJobs() : std::vector<SideJob>{};
  if (!jobs.empty()) fw::spawn(runSideJobs(std::move(jobs), reason), kLogPrefix);
}

fw::Task<void> SyncCoordinator::runSync(std::shared_ptr<SyncTarget> engine, bool resetBackoff) {
  co_await engine->sync(resetBackoff);
}

// The jobs live in this coroutine's frame, so what a job captured stays valid while its task is
// suspended.
fw::Task<void> SyncCoordinator::runSideJobs(std::vector<SideJob> jobs, std::string reason) {
  for (auto& job : jobs) {
    try {
      co_await job(reason);
    } catch (const std::exception& e) {
      // The next trigger tries again; one failing job does not keep the others back.
      fw::debugLog(kLogPrefix, std::string("a side job failed: ") + e.what());
    }
  }
}

}  // namespace app
