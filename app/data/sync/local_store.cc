#include "data/sync/local_store.h"

#include <db/connection.h>
#include <json/json_lists.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/local/store_time.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "local store: ";

fw::Task<void> syncQuietly(std::shared_ptr<SyncEngine> engine) { co_await engine->sync(false); }
fw::Task<void> refreshQuietly(std::shared_ptr<SyncEngine> engine) { co_await engine->refreshStatus(); }

}  // namespace

LocalStore::LocalStore(std::shared_ptr<SyncEngine> engine, Clock clock)
    : engine_(std::move(engine)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

fw::Task<bool> LocalStore::ready(std::string scope) const { co_return co_await engine_->scopeReady(std::move(scope)); }

void LocalStore::warm() const { fw::spawn(syncQuietly(engine_), kLogPrefix); }

fw::Task<void> LocalStore::cache(std::string scope, std::vector<fw::Json> rows) const {
  try {
    auto store = [scope, rows = std::move(rows), now = storeNowMs()](fw::Connection& c) {
      for (const auto& row : rows) RowTables::applyServerRow(c, scope, row, now);
    };
    auto storing = engine_->db().transaction(std::move(store));
    co_await storing;
  } catch (const std::exception& e) {
    // A cache that cannot be written costs only the next offline read.
    fw::debugLog(kLogPrefix, "the rows of " + scope + " could not be cached: " + e.what());
  }
}

void LocalStore::refreshInBackground(std::string scope, Fetch fetch, fw::Cancellable cancellable) {
  const auto now = clock_();
  auto last = refreshStarted_.find(scope);
  if (last != refreshStarted_.end() && now - last->second.started < kRefreshInterval) {
    const fw::Cancellable& earlier = last->second.cancellable;
    if (!earlier || !earlier->is_cancelled()) return;
  }
  refreshStarted_[scope] = Refresh{now, cancellable};
  fw::spawn(refreshNow(shared_from_this(), std::move(scope), std::move(fetch), std::move(cancellable)), kLogPrefix);
}

fw::Task<void> LocalStore::refreshNow(std::shared_ptr<LocalStore> self, std::string scope, Fetch fetch,
                                      fw::Cancellable cancellable) {
  std::vector<fw::Json> rows;
  try {
    rows = co_await fetch();
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, "the background refresh of " + scope + " failed: " + e.what());
    co_return;
  }
  if (cancellable && cancellable->is_cancelled()) co_return;
  co_await self->cache(scope, std::move(rows));
  // Done: from here it counts for the interval whatever becomes of its cancellable. The
  // announcement below makes the lists watching the scope compute again, which cancels
  // the computation that started this refresh; were that still read as an unfinished
  // refresh, the next computation would start another one, and so on after every answer.
  auto started = self->refreshStarted_.find(scope);
  if (started != self->refreshStarted_.end() && started->second.cancellable == cancellable)
    started->second.cancellable.reset();
  self->engine_->notifyChanged({scope});
}

void LocalStore::wrote(std::string scope) const {
  engine_->notifyChanged({std::move(scope)});
  fw::spawn(refreshQuietly(engine_), kLogPrefix);
  fw::spawn(syncQuietly(engine_), kLogPrefix);
}

fw::Task<std::vector<fw::Json>> LocalStore::composed(std::string scope) const {
  auto read = [scope](fw::Connection& c) { return RowTables::composedRows(c, scope); };
  auto reading = engine_->db().run(std::move(read));
  co_return co_await reading;
}

std::vector<fw::Json> LocalStore::rowsIn(const fw::Json& reply, std::string_view key) {
  return fw::json::listOfObjects(reply, key);
}

}  // namespace app
