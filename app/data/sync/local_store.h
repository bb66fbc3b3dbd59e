#pragma once

#include <async/cancelled_error.h>
#include <async/spawn.h>
#include <async/task.h>
#include <json/json.h>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/api/api_failure.h"
#include "data/local/local_rows.h"
#include "data/sync/sync_engine.h"

namespace app {

// How shared providers and local repositories read local first: from the offline store
// once a scope has been snapshotted, from the server otherwise, and from whatever the
// store holds when the server cannot be reached. One store wraps the engine of the open
// database; a new engine gets a new store.
class LocalStore : public std::enable_shared_from_this<LocalStore> {
 public:
  using Fetch = std::function<fw::Task<std::vector<fw::Json>>()>;
  // A monotonic clock for the background refresh interval; tests give their own.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr std::chrono::seconds kRefreshInterval{600};

  explicit LocalStore(std::shared_ptr<SyncEngine> engine, Clock clock = {});

  const std::shared_ptr<SyncEngine>& engine() const { return engine_; }

  // True once the engine has stored a snapshot of the scope.
  fw::Task<bool> ready(std::string scope) const;
  // Starts a synchronisation run without waiting for it.
  void warm() const;
  // Stores rows fetched from the server, without overriding pending rows, in one
  // transaction. Never fails.
  fw::Task<void> cache(std::string scope, std::vector<fw::Json> rows) const;
  // At most once in 600 s per scope: fetch, cache, announce the scope. Not awaited;
  // failures are swallowed (and still count for the interval). A refresh whose
  // `cancellable` (the one its fetch requests take) is cancelled before it has cached
  // caches nothing and does not count: the next call starts one again. Once it has
  // cached, it counts, even when its cancellable is cancelled afterwards.
  void refreshInBackground(std::string scope, Fetch fetch, fw::Cancellable cancellable = {});
  // After a local write of the scope: announces it, refreshes the status and starts a
  // run, neither awaited.
  void wrote(std::string scope) const;

  // Reads a list local first: composed local rows when the scope is ready; else the
  // server's rows (cached as they come); else, when the server cannot be reached, the
  // composed local rows when there are any. Other failures reach the caller.
  template <class T>
  static fw::Task<T> localFirstList(std::shared_ptr<LocalStore> store, std::string scope, Fetch fetch,
                                    std::function<T(std::vector<fw::Json>)> map);

  // The elements of `reply[key]` that are objects, in order; none when `reply` is not an
  // object or the member is not a list.
  static std::vector<fw::Json> rowsIn(const fw::Json& reply, std::string_view key);

 private:
  struct Refresh {
    std::chrono::steady_clock::time_point started;
    fw::Cancellable cancellable;
  };
  static fw::Task<void> refreshNow(std::shared_ptr<LocalStore> self, std::string scope, Fetch fetch,
                                   fw::Cancellable cancellable);
  fw::Task<std::vector<fw::Json>> composed(std::string scope) const;

  std::shared_ptr<SyncEngine> engine_;
  Clock clock_;
  std::map<std::string, Refresh> refreshStarted_;
};

template <class T>
fw::Task<T> LocalStore::localFirstList(std::shared_ptr<LocalStore> store, std::string scope, Fetch fetch,
                                       std::function<T(std::vector<fw::Json>)> map) {
  const bool ready = co_await store->ready(scope);
  if (ready) co_return map(co_await store->composed(scope));
  store->warm();
  std::vector<fw::Json> rows;
  std::exception_ptr failure;
  try {
    rows = co_await fetch();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // The answer is as fresh as a background refresh: the computation that follows once
    // the warming run makes the scope ready must not ask for the same list again.
    store->refreshStarted_[scope] = Refresh{store->clock_(), {}};
    co_await store->cache(scope, rows);
    co_return map(std::move(rows));
  }
  if (!isConnectivityError(failure)) std::rethrow_exception(failure);
  std::vector<fw::Json> local = co_await store->composed(scope);
  if (local.empty()) std::rethrow_exception(failure);
  co_return map(std::move(local));
}

}  // namespace app
