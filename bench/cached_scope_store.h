#pragma once

// A real encrypted store in a temporary folder, filled once in one transaction, whose
// composed rows of one scope a benchmark reads again and again.

#include <async/run_sync.h>
#include <db/connection.h>
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "data/local/app_database.h"
#include "data/local/local_rows.h"
#include "data/local/row_tables.h"

namespace bench {

class CachedScopeStore {
 public:
  using Json = nlohmann::ordered_json;
  using Fill = std::function<void(fw::Connection&)>;

  // `fill` runs inside the transaction that stores the rows.
  CachedScopeStore(std::string scope, Fill fill) : scope_(std::move(scope)) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tolbrenn-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    db_ = app::AppDatabase::open("org", root_, "user", [] { return giveKey(kStoreKey); });
    fw::runSync(db_->ready(), std::chrono::seconds(60));
    fw::runSync(db_->run([fill](fw::Connection& c) { c.transaction([&](fw::Connection& t) { fill(t); }); }),
                std::chrono::seconds(120));
  }
  ~CachedScopeStore() {
    fw::runSync(db_->close(), std::chrono::seconds(60));
    db_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  CachedScopeStore(const CachedScopeStore&) = delete;
  CachedScopeStore& operator=(const CachedScopeStore&) = delete;

  std::vector<Json> composed() const {
    return fw::runSync(db_->run([scope = scope_](fw::Connection& c) { return app::RowTables::composedRows(c, scope); }),
                       std::chrono::seconds(60));
  }

  // The store's rows, for the readers that run their own queries.
  app::LocalRows rows() const { return app::LocalRows(*db_); }
  // Runs `fn` on the store's worker with its connection and gives its result.
  template <class F>
  auto run(F fn) const {
    return fw::runSync(db_->run(std::move(fn)), std::chrono::seconds(60));
  }

  // The vehicles "veh-<n>" and drivers "drv-<n>" that the rows of a scope point at.
  static void putFleet(fw::Connection& t, int vehicles, int drivers) {
    for (int v = 0; v < vehicles; ++v)
      app::RowTables::applyServerRow(t, "vehicles",
                                     Json{{"id", "veh-" + std::to_string(v)},
                                          {"version", 1},
                                          {"name", "Truck " + std::to_string(v)},
                                          {"plate", std::to_string(10000 + v) + "-116-16"}},
                                     1);
    for (int d = 0; d < drivers; ++d)
      app::RowTables::applyServerRow(t, "drivers",
                                     Json{{"id", "drv-" + std::to_string(d)}, {"version", 1}, {"name", "Driver"}}, 1);
  }

 private:
  std::string scope_;
  std::string root_;
  std::unique_ptr<app::AppDatabase> db_;
};

}  // namespace bench
