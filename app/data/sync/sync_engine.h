#pragma once

#include <async/completer.h>
#include <async/task.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/sync/backoff.h"
#include "data/sync/conflict_answers.h"
#include "data/sync/local_writer.h"
#include "data/sync/one_shot_timers.h"
#include "data/sync/sync_conflict.h"
#include "data/sync/sync_status.h"
#include "data/sync/sync_status_notifier.h"
#include "data/sync/sync_target.h"

namespace fw {
class HttpClient;
class HttpException;
}  // namespace fw

namespace app {

class AppDatabase;
class PermissionSnapshots;

// What the engine takes from its surroundings; every member has a default.
struct SyncEngineOptions {
  // Milliseconds since the epoch; the system clock by default. Also handed to the local
  // writer, which calls it on the store's worker, so it must be callable from there.
  std::function<std::int64_t()> clock;
  RandomDraw random;     // jitter of retry delays; a pseudo-random generator by default
  OneShotTimers timers;  // the wake-up and change-notice timers; the main loop's by default
  std::chrono::milliseconds leaseDuration{std::chrono::seconds(90)};
  int changesPageLimit = 500;
};

// Keeps the offline store of one organisation in step with the server: a run pushes the
// outbox, then pulls the server's changes. Runs are single-flight: a sync() during a run
// asks for exactly one more pass, and every caller completes after the last one.
//
// Always owned by a shared_ptr (create()): timers and detached runs keep the engine alive
// until they end. dispose() stops everything; a run under way ends after its current step
// without touching the status.
class SyncEngine final : public SyncTarget, public std::enable_shared_from_this<SyncEngine> {
 public:
  // Called with the scopes whose local rows a push, a pull or a purge changed.
  using ChangeCallback = std::function<void(const std::set<std::string>& scopes)>;
  using Clock = std::function<std::int64_t()>;

  using Options = SyncEngineOptions;

  static constexpr std::chrono::milliseconds kFrameDebounce{300};
  static constexpr std::chrono::milliseconds kSettlingWake{2500};
  static constexpr int kMaxChangePages = 50;

  // Builds the engine and its writer; starts nothing. `snapshots` may be null (no token is
  // then ever sent).
  static std::shared_ptr<SyncEngine> create(std::shared_ptr<AppDatabase> db, std::shared_ptr<fw::HttpClient> client,
                                            ChangeCallback onChanged, std::string orgId,
                                            std::shared_ptr<PermissionSnapshots> snapshots, Options options = {});
  ~SyncEngine() override;
  SyncEngine(const SyncEngine&) = delete;
  SyncEngine& operator=(const SyncEngine&) = delete;

  AppDatabase& db() const { return *db_; }
  const std::shared_ptr<AppDatabase>& database() const { return db_; }
  const std::string& orgId() const { return orgId_; }
  const LocalWriter& writer() const { return writer_; }
  SyncStatusNotifier& status() { return status_; }
  bool disposed() const { return disposed_; }

  // With resetBackoff every waiting outbox entry is due at once. Completes at once on a
  // disposed engine.
  fw::Task<void> sync(bool resetBackoff = false) override;
  // Completes when the run under way has ended, the pass that a write asked for during it
  // included; starts a run when none is under way. Never asks for one more pass.
  fw::Task<void> runUnderWay();
  // Re-reads the counts and the last synchronisation time; sets and gives the new status.
  fw::Task<SyncStatus> refreshStatus();
  fw::Task<std::int64_t> openConflictCount();
  // A realtime change notice; one run follows a burst of them, 300 ms after the last one
  // whose cursor is newer than the stored one.
  void onChangeFrame(std::string orgId, std::string cursor) override;
  // True once a snapshot of the scope is stored.
  fw::Task<bool> scopeReady(std::string scope);

  // The number of entries settled. Raises only failures that are not failed requests.
  fw::Task<std::int64_t> push();
  // The scopes whose local rows changed. Raises the failure of a request or the store.
  fw::Task<std::set<std::string>> pull();
  // Turns the queued writes of the retired scopes into rejected conflicts and deletes
  // their rows and the "crm." meta keys; true when anything was removed.
  fw::Task<bool> forgetLocalOnly() override;

  // The open conflicts, newest first, and the user's four answers.
  fw::Task<std::vector<SyncConflict>> openConflicts() const;
  fw::Task<void> dismiss(std::int64_t id) const;
  fw::Task<void> takeServer(std::int64_t id) const;
  fw::Task<void> keepMine(std::int64_t id) const;
  fw::Task<void> keepBoth(std::int64_t id) const;

  // Hands the scopes to the change callback, as a local write announces its scope.
  void notifyChanged(const std::set<std::string>& scopes) const;

  // Completes when the run under way, if any, has ended.
  fw::Task<void> dispose();

 private:
  friend class OutboxPush;
  friend class ChangePull;

  SyncEngine(std::shared_ptr<AppDatabase> db, std::shared_ptr<fw::HttpClient> client, ChangeCallback onChanged,
             std::string orgId, std::shared_ptr<PermissionSnapshots> snapshots, Options options);

  fw::Task<void> syncOnce();
  static fw::Task<void> drive(std::shared_ptr<SyncEngine> self, fw::Completer<void> done);
  fw::Task<void> runLoop();
  static fw::Task<void> runDetached(std::shared_ptr<SyncEngine> self);
  static fw::Task<void> checkChangeFrame(std::shared_ptr<SyncEngine> self, std::string cursor);
  void restartFrameDebounce();
  // Asks for a run after `delay`, unless a wake-up is already pending (never shortened).
  void scheduleWake(std::chrono::milliseconds delay);
  // A failed request: no answer means offline with "network", else the status code.
  void noteFailure(const fw::HttpException& error);
  // An answer that is not the JSON object the pull expects.
  void noteInvalidAnswer();
  // Logs a failed run and records a failure that is neither of the two above.
  void noteRunFailure(const std::exception_ptr& failure);
  void updateStatus(const SyncStatus::Changes& changes);
  fw::Task<void> refreshQuietly();
  std::int64_t now() const { return clock_(); }
  ConflictAnswers::Hooks answerHooks();

  std::shared_ptr<AppDatabase> db_;
  std::shared_ptr<fw::HttpClient> client_;
  std::string orgId_;
  Clock clock_;
  std::shared_ptr<std::mt19937_64> randomEngine_;  // behind the default draw
  RandomDraw random_;
  OneShotTimers timers_;
  ChangeCallback onChanged_;
  std::chrono::milliseconds leaseDuration_;
  int changesPageLimit_;
  std::shared_ptr<PermissionSnapshots> snapshots_;
  LocalWriter writer_;
  ConflictAnswers answers_;
  SyncStatusNotifier status_;
  std::optional<fw::Completer<void>> inFlight_;
  bool rerun_ = false;
  bool disposed_ = false;
  fw::Subscription wakeTimer_;
  fw::Subscription frameDebounce_;
};

}  // namespace app
