#pragma once

#include <async/run_sync.h>
#include <db/connection.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "data/local/app_database.h"
#include "data/local/row_tables.h"

namespace fuzzing {

// One encrypted store in a temporary folder for the whole run, removed at exit. Each
// input works inside a savepoint that is rolled back, so that every input meets the same
// store.
class FuzzStore {
 public:
  FuzzStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolbrenn-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    db_ = app::AppDatabase::open("org-fuzz", dir_, "user-fuzz", [] { return key(); });
  }
  ~FuzzStore() {
    fw::runSync(db_->close());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  FuzzStore(const FuzzStore&) = delete;
  FuzzStore& operator=(const FuzzStore&) = delete;

  // The store of the whole run, made and handed to `seed` on the first call; the
  // server's vehicle "v1" (version 3) and driver "d1" are in it before that.
  static FuzzStore& ofTheRun(const std::function<void(FuzzStore&)>& seed) {
    static FuzzStore* store = nullptr;
    if (!store) {
      store = new FuzzStore();
      store->kept([](fw::Connection& c) {
        app::RowTables::applyServerRow(c, "vehicles", fw::Json{{"id", "v1"}, {"version", 3}, {"name", "server"}}, 1);
        app::RowTables::applyServerRow(c, "drivers", fw::Json{{"id", "d1"}, {"version", 2}, {"name", "Ali"}}, 1);
      });
      seed(*store);
      std::atexit([] { delete store; });
    }
    return *store;
  }

  app::AppDatabase& db() { return *db_; }

  // Runs `fn` on the store's connection and keeps nothing that it wrote.
  template <class F>
  void undone(F fn) {
    fw::runSync(db_->run([fn = std::move(fn)](fw::Connection& c) {
      c.execute("SAVEPOINT fuzz_input");
      try {
        fn(c);
      } catch (...) {
        c.execute("ROLLBACK TO fuzz_input");
        c.execute("RELEASE fuzz_input");
        throw;
      }
      c.execute("ROLLBACK TO fuzz_input");
      c.execute("RELEASE fuzz_input");
    }));
  }

  // Runs `fn` on the store's connection and keeps what it wrote.
  template <class F>
  void kept(F fn) {
    fw::runSync(db_->run(std::move(fn)));
  }

 private:
  static fw::Task<std::string> key() { co_return std::string(64, 'a'); }

  std::string dir_;
  std::unique_ptr<app::AppDatabase> db_;
};

}  // namespace fuzzing
