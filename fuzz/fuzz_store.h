#pragma once

#include <async/run_sync.h>
#include <db/connection.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "data/local/app_database.h"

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
