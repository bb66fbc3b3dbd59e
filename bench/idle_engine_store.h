#pragma once

// A real encrypted store in a temporary folder, filled once in one transaction, with a
// synchronisation engine that is never asked to run (its client points nowhere) and the
// local store over it: what the benchmarks of the local-first repositories read through.

#include <async/run_sync.h>
#include <db/connection.h>
#include <http/http_client.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench_loop.h"
#include "data/local/app_database.h"
#include "data/sync/local_store.h"
#include "data/sync/sync_engine.h"

namespace bench {

class IdleEngineStore {
 public:
  using Fill = std::function<void(fw::Connection&)>;

  // `folderPrefix` names the temporary folder; `fill` runs inside the transaction.
  IdleEngineStore(const std::string& folderPrefix, std::string orgId, const Fill& fill) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (folderPrefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    db = std::shared_ptr<app::AppDatabase>(
        app::AppDatabase::open(orgId, root_, "user", [] { return giveKey(kStoreKey); }));
    fw::runSync(db->ready(), std::chrono::seconds(60));
    fw::runSync(db->transaction([&fill](fw::Connection& c) { fill(c); }), std::chrono::seconds(120));
    client = std::make_shared<fw::HttpClient>(fw::BaseOptions{});
    engine = app::SyncEngine::create(db, client, {}, std::move(orgId), nullptr);
    store = std::make_shared<app::LocalStore>(engine);
  }
  // Whoever holds the store (a repository) lets it go first.
  ~IdleEngineStore() {
    store.reset();
    fw::runSync(engine->dispose(), std::chrono::seconds(60));
    engine.reset();
    fw::runSync(db->close(), std::chrono::seconds(60));
    db.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  IdleEngineStore(const IdleEngineStore&) = delete;
  IdleEngineStore& operator=(const IdleEngineStore&) = delete;

  std::shared_ptr<app::AppDatabase> db;
  std::shared_ptr<fw::HttpClient> client;
  std::shared_ptr<app::SyncEngine> engine;
  std::shared_ptr<app::LocalStore> store;

 private:
  std::string root_;
};

}  // namespace bench
