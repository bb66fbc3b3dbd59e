/*
 * Synchronises one organisation's store in runs that push the outbox, pull the server's changes
 * and then publish the counts in the status. inFlight_ allows one run at a time: syncOnce joins it
 * and asks for another round, runUnderWay just waits for it. Wake-ups and change notices start
 * their runs through timers, which hold the engine weakly, while a run holds it by shared pointer.
 * Once dispose() has set disposed_, no new run starts, and the status is taken down after the run
 * under way has ended.
 */
#include "data/sync/sync_engine.h"

#include <async/cancelled_error.h>
#include <async/spawn.h>
#include <db/connection.h>
#include <http/http_exception.h>
#include <log/debug_log.h>

#include <charconv>
#include <exception>
#include <system_error>
#include <utility>

#include "base/api/failure_kind.h"
#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/local/scopes.h"
#include "data/local/store_time.h"
#include "data/sync/change_pull.h"
#include "data/sync/conflicts_companion.h"
#include "data/sync/outbox_push.h"
#include "data/sync/outbox_table.h"
#include "data/sync/permission_snapshots.h"
#include "data/sync/sync_conflict.h"
#include "data/sync/sync_cursor.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "sync engine: ";
constexpr const char* kLocalStoreError = "local_store";

struct StatusCounts {
  std::int64_t pending = 0;
  std::int64_t conflicts = 0;
  std::int64_t held = 0;
  std::optional<std::string> lastSyncedAt;
};

// held is a part of pending, not an addition to it: five entries, two of them with kCreateRefused
// as their last error, give pending 5 and held 2.
StatusCounts readCounts(fw::Connection& c) {
  StatusCounts counts;
  counts.pending = c.scalar("SELECT COUNT(*) AS n FROM outbox").asInt();
  counts.conflicts = c.scalar("SELECT COUNT(*) AS n FROM conflicts WHERE resolved_at IS NULL").asInt();
  counts.held = c.scalar("SELECT COUNT(*) AS n FROM outbox WHERE last_error = ?", {kCreateRefused}).asInt();
  counts.lastSyncedAt = RowTables::readMeta(c, "last_synced_at");
  return counts;
}

// A stored time that is not a decimal integer counts as the epoch.
std::int64_t millisOf(const std::string& text) {
  if (text.empty()) return 0;
  std::int64_t millis = 0;
  // from_chars also succeeds when it stops early, so the end must be checked too: "12x" would
  // otherwise read as 12.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), millis);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return millis;
}

// Turns the queued writes of retired scopes into open conflicts, then empties the tables of those
// scopes. It must run in a transaction, or a failure between the insert and the removal could
// leave a write both queued and in conflict. The result tells whether anything was removed.
bool purgeRetired(fw::Connection& c, std::int64_t now) {
  bool removed = false;
  for (const auto& entry : OutboxTable::all(c)) {
    bool retired = false;
    for (const auto& scope : Scopes::retiredScopes) retired = retired || scope.name == entry.scope;
    if (!retired) continue;
    ConflictsCompanion conflict =
        ConflictsCompanion::insert(entry.key, entry.scope, entry.rowId, "rejected", entry.method, entry.path, now);
    conflict.body = entry.body;
    conflict.message = std::optional<std::string>(kNotPermittedMessage);
    conflict.insertInto(c);
    OutboxTable::remove(c, entry.seq);
    removed = true;
  }
  for (const auto& scope : Scopes::retiredScopes) {
    const std::string table(scope.table);
    // An empty table is passed over, so that it does not count as a removal and cause an
    // announcement.
    if (!c.queryOne("SELECT 1 FROM " + table + " LIMIT 1")) continue;
    c.execute("DELETE FROM " + table);
    removed = true;
  }
  // The 4 is the length of "crm."; the two must change together.
  if (c.execute("DELETE FROM sync_meta WHERE substr(key, 1, ?) = ?", {4, "crm."}) > 0) removed = true;
  return removed;
}

}  // namespace

// The engine has to be owned by a shared pointer, because its runs and timers call
// shared_from_this() and weak_from_this().
std::shared_ptr<SyncEngine> SyncEngine::create(std::shared_ptr<AppDatabase> db, std::shared_ptr<fw::HttpClient> client,
                                               ChangeCallback onChanged, std::string orgId,
                                               std::shared_ptr<PermissionSnapshots> snapshots, Options options) {
  return std::shared_ptr<SyncEngine>(new SyncEngine(std::move(db), std::move(client), std::move(onChanged),
                                                    std::move(orgId), std::move(snapshots), std::move(options)));
}

// Members are built in the order of their declaration, whatever the order here, and later ones use
// earlier ones: the default random_ draws from randomEngine_, writer_ takes db_ and clock_, and
// answers_ takes writer_. The declarations must keep that order.
SyncEngine::SyncEngine(std::shared_ptr<AppDatabase> db, std::shared_ptr<fw::HttpClient> client,
                       ChangeCallback onChanged, std::string orgId, std::shared_ptr<PermissionSnapshots> snapshots,
                       Options options)
    : db_(std::move(db)),
      client_(std::move(client)),
      orgId_(std::move(orgId)),
      clock_(options.clock ? std::move(options.clock) : Clock(storeNowMs)),
      randomEngine_(std::make_shared<std::mt19937_64>(std::random_device{}())),
      random_(options.random ? std::move(options.random) : uniformDraw(*randomEngine_)),
      timers_(options.timers ? std::move(options.timers) : mainLoopTimers()),
      onChanged_(std::move(onChanged)),
      leaseDuration_(options.leaseDuration),
      changesPageLimit_(options.changesPageLimit),
      snapshots_(std::move(snapshots)),
      writer_(*db_, clock_),
      answers_(*db_, writer_, answerHooks(), clock_) {}

SyncEngine::~SyncEngine() = default;

// The hooks capture a bare this, so they may be called only while the engine lives; answers_,
// which receives them, is its member.
ConflictAnswers::Hooks SyncEngine::answerHooks() {
  ConflictAnswers::Hooks hooks;
  hooks.announce = [this](const std::string& scope) { notifyChanged({scope}); };
  hooks.refreshStatus = [this] { return refreshQuietly(); };
  hooks.wake = [this] { scheduleWake(std::chrono::milliseconds(0)); };
  return hooks;
}

void SyncEngine::notifyChanged(const std::set<std::string>& scopes) const {
  if (!scopes.empty() && onChanged_) onChanged_(scopes);
}

void SyncEngine::updateStatus(const SyncStatus::Changes& changes) {
  if (!disposed_) status_.set(status_.state().copyWith(changes));
}

// An answer of any status shows that the server was reached, so only a request without one sets
// offline.
void SyncEngine::noteFailure(const fw::HttpException& error) {
  if (const fw::HttpResponse* answer = error.response())
    updateStatus({.offline = false, .lastError = std::to_string(answer->status)});
  else
    updateStatus({.offline = true, .lastError = std::string("network")});
}

void SyncEngine::noteInvalidAnswer() { updateStatus({.offline = false, .lastError = std::string("invalid_response")}); }

// The push and the pull put their own request failures into the status; any other
// failure is the store's (or the program's) and says nothing about the connection.
void SyncEngine::noteRunFailure(const std::exception_ptr& failure) {
  const ClassifiedFailure read = classifyFailure(failure);
  // Only logged: writing the status here would replace the more exact error, such as "503" or
  // "network".
  if (read.source == FailureSource::httpClient || failureAs<ChangePull::InvalidAnswer>(failure)) {
    fw::debugLog(kLogPrefix, "run failed: " + read.text);
  } else if (failureAs<fw::CancelledError>(failure)) {
    // A run stopped on purpose, by disposal: nothing failed.
  } else {
    fw::debugLog(kLogPrefix, "run failed in the local store: " + read.text);
    updateStatus({.offline = false, .lastError = std::string(kLocalStoreError)});
  }
}

// ---- runs

fw::Task<void> SyncEngine::sync(bool resetBackoff) {
  if (disposed_) co_return;
  if (resetBackoff) {
    try {
      auto resetting = db_->run([](fw::Connection& c) { c.execute("UPDATE outbox SET next_attempt_at = 0"); });
      co_await resetting;
    } catch (const std::exception& e) {
      // The run goes on with the delays as they are.
      fw::debugLog(kLogPrefix, std::string("the retry delays could not be reset: ") + e.what());
    }
  }
  co_await syncOnce();
}

// Joining here leaves rerun_ alone, so the caller waits for the run without asking for a further
// round; with no run under way it starts one.
fw::Task<void> SyncEngine::runUnderWay() {
  if (!inFlight_) {
    co_await syncOnce();
    co_return;
  }
  // Copied before the wait, because drive() resets inFlight_ before it wakes those who wait.
  fw::Completer<void> running = *inFlight_;
  co_await running.wait();
}

fw::Task<void> SyncEngine::syncOnce() {
  if (disposed_) co_return;
  if (inFlight_) {
    // The run may already be past its push, so one more round is asked for. Several callers during
    // the same round still add just one, and each waits until the whole loop ends.
    rerun_ = true;
    fw::Completer<void> running = *inFlight_;
    co_await running.wait();
    co_return;
  }
  fw::Completer<void> done;
  // Set before drive() starts, since drive() resets it at the end; in the other order a run that
  // ended quickly would stay marked as under way.
  inFlight_ = done;
  // The run belongs to the engine, not to this caller: a caller that goes away while it
  // waits never cuts a run short between two of its statements.
  fw::spawn(drive(shared_from_this(), done), kLogPrefix);
  co_await done.wait();
}

fw::Task<void> SyncEngine::drive(std::shared_ptr<SyncEngine> self, fw::Completer<void> done) {
  // Ordinary failures of the push and the pull end inside runLoop; what arrives here is, for
  // instance, a refreshStatus that failed, and it is passed to all who wait.
  std::exception_ptr failure;
  try {
    co_await self->runLoop();
  } catch (...) {
    failure = std::current_exception();
  }
  // Cleared before the waiters are woken, so that one that calls syncOnce() next starts a new run
  // instead of joining the finished one.
  self->inFlight_.reset();
  if (failure)
    done.fail(failure);
  else
    done.complete();
}

fw::Task<void> SyncEngine::runLoop() {
  do {
    // Cleared at the start of the round, so a request that arrives during the push or the pull is
    // kept for the loop's condition.
    rerun_ = false;
    updateStatus({.syncing = true});
    try {
      // A push that throws skips this round's pull as well.
      co_await push();
      co_await pull();
    } catch (const std::exception&) {
      // Shown as the status's offline and last error, and as entries that wait.
      noteRunFailure(std::current_exception());
    }
    if (disposed_) co_return;
    updateStatus({.syncing = false});
    // Reached after a failed round too, so the counts also show the entries that are still
    // waiting.
    co_await refreshStatus();
  } while (rerun_ && !disposed_);
}

fw::Task<void> SyncEngine::runDetached(std::shared_ptr<SyncEngine> self) { co_await self->sync(false); }

fw::Task<std::int64_t> SyncEngine::push() {
  OutboxPush pushing(*this);
  co_return co_await pushing.run();
}

fw::Task<std::set<std::string>> SyncEngine::pull() {
  ChangePull pulling(*this);
  co_return co_await pulling.run();
}

// ---- status

fw::Task<SyncStatus> SyncEngine::refreshStatus() {
  if (disposed_) co_return status_.state();
  const StatusCounts counts = co_await db_->run(readCounts);
  std::optional<Glib::DateTime> lastSynced;
  if (counts.lastSyncedAt) lastSynced = SyncStatus::localTimeOfMs(millisOf(*counts.lastSyncedAt));
  SyncStatus next = status_.state().copyWith(
      {.lastSyncedAt = lastSynced, .pending = counts.pending, .conflicts = counts.conflicts, .held = counts.held});
  // Asked again because dispose() may have come during the database read; the caller gets the
  // figures either way.
  if (!disposed_) status_.set(next);
  co_return next;
}

fw::Task<void> SyncEngine::refreshQuietly() { co_await refreshStatus(); }

fw::Task<std::int64_t> SyncEngine::openConflictCount() {
  auto counting = db_->run([](fw::Connection& c) {
    return c.scalar("SELECT COUNT(*) AS n FROM conflicts WHERE resolved_at IS NULL").asInt();
  });
  co_return co_await counting;
}

// Ready means that the scope's entry, "ready.tasks" for the scope "tasks", is exactly "1"; a
// missing entry or another text means not ready.
fw::Task<bool> SyncEngine::scopeReady(std::string scope) {
  auto read = [key = "ready." + scope](fw::Connection& c) { return RowTables::readMeta(c, key); };
  auto reading = db_->run(std::move(read));
  auto value = co_await reading;
  co_return value&&* value == "1";
}

// ---- wake-ups and change notices

void SyncEngine::scheduleWake(std::chrono::milliseconds delay) {
  // At most one wake is pending; while it waits, further calls are ignored, whatever their delay.
  if (disposed_ || wakeTimer_) return;
  std::weak_ptr<SyncEngine> weak = weak_from_this();
  wakeTimer_ = timers_(delay, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Emptied before the run starts, or the check above would refuse the next wake that this run
    // asks for.
    self->wakeTimer_ = fw::Subscription();
    if (!self->disposed_) fw::spawn(runDetached(self), kLogPrefix);
  });
}

void SyncEngine::onChangeFrame(std::string orgId, std::string cursor) {
  if (disposed_ || orgId != orgId_) return;
  fw::spawn(checkChangeFrame(shared_from_this(), std::move(cursor)), kLogPrefix);
}

fw::Task<void> SyncEngine::checkChangeFrame(std::shared_ptr<SyncEngine> self, std::string cursor) {
  auto readingCursor = self->db_->run([](fw::Connection& c) { return RowTables::readMeta(c, "cursor"); });
  auto stored = co_await readingCursor;
  if (self->disposed_) co_return;
  // A notice that is not newer than the stored cursor starts nothing: "99" against a stored "120"
  // ends here, as the two are compared as numbers. Without a stored cursor the run is always
  // scheduled.
  if (stored && compareCursors(cursor, *stored) <= 0) co_return;
  self->restartFrameDebounce();
}

void SyncEngine::restartFrameDebounce() {
  std::weak_ptr<SyncEngine> weak = weak_from_this();
  // Unlike in scheduleWake, a new timer takes the place of the waiting one, so a burst of notices
  // ends in one run, kFrameDebounce after the last of them.
  frameDebounce_ = timers_(kFrameDebounce, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->frameDebounce_ = fw::Subscription();
    if (!self->disposed_) fw::spawn(runDetached(self), kLogPrefix);
  });
}

// ---- purge and conflicts

fw::Task<bool> SyncEngine::forgetLocalOnly() {
  if (disposed_) co_return false;
  const std::int64_t at = now();
  // The conflicts, the emptied tables and the removed meta entries are committed together or not
  // at all.
  auto purging = db_->transaction([at](fw::Connection& c) { return purgeRetired(c, at); });
  const bool removed = co_await purging;
  if (!removed) co_return false;
  std::set<std::string> retired;
  for (const auto& scope : Scopes::retiredScopes) retired.insert(std::string(scope.name));
  // Announced after the transaction, so that listeners read the emptied tables; all retired scopes
  // are named, even those that had no rows.
  notifyChanged(retired);
  co_await refreshStatus();
  co_return true;
}

fw::Task<std::vector<SyncConflict>> SyncEngine::openConflicts() const { return answers_.openConflicts(); }
fw::Task<void> SyncEngine::dismiss(std::int64_t id) const { return answers_.dismiss(id); }
fw::Task<void> SyncEngine::takeServer(std::int64_t id) const { return answers_.takeServer(id); }
fw::Task<void> SyncEngine::keepMine(std::int64_t id) const { return answers_.keepMine(id); }
fw::Task<void> SyncEngine::keepBoth(std::int64_t id) const { return answers_.keepBoth(id); }

// ---- disposal

fw::Task<void> SyncEngine::dispose() {
  // A second call during the last run does not return early but waits for that run as well.
  if (disposed_ && !inFlight_) co_return;
  // Set before the wait, so that the loop ends after its current round even when another was asked
  // for.
  disposed_ = true;
  wakeTimer_.cancel();
  frameDebounce_.cancel();
  if (inFlight_) {
    // A run must never await dispose(), since it would then wait for its own end.
    fw::Completer<void> running = *inFlight_;
    try {
      co_await running.wait();
    } catch (const std::exception& e) {
      // The run has said what failed; the engine is going all the same.
      fw::debugLog(kLogPrefix, std::string("a run ended in failure while the engine was disposed: ") + e.what());
    }
  }
  // Comes last because a refreshStatus still under way in the run reads the status after its
  // database job.
  status_.dispose();
}

}  // namespace app
