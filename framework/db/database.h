#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "async/callback_awaiter.h"
#include "async/task.h"
#include "db/connection.h"
#include "db/database_options.h"
#include "db/db_job.h"
#include "db/db_value.h"
#include "db/db_worker.h"
#include "db/params.h"
#include "db/row.h"

namespace fw {

// An SQLite database with its own worker thread. Every statement, and the opening and
// preparation of the file, runs on that thread, one job at a time in the order queued;
// the awaiting task resumes on the main loop with the result or the exception.
//
// A unit that must not be split (several statements, reads and writes that depend on
// each other) is one job: run() or transaction() hands the function the connection on
// the worker, so no other task's statement can come between its statements, and the
// main loop never holds a transaction open across a suspension.
//
// The tasks are lazy: nothing is queued until they are awaited. A task started after its
// Database is gone fails with "database is closed" instead of touching freed memory.
class Database {
 public:
  // Opening starts at once on the worker; its failure is the failure of every statement.
  Database(std::string path, DatabaseOptions options = {});
  static std::unique_ptr<Database> open(std::string path, std::function<void(Connection&)> prepare = {});
  static std::unique_ptr<Database> open(std::string path, DatabaseOptions options);
  // Finishes the queued work, closes and joins the worker.
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return path_; }

  // Runs `fn(Connection&)` on the worker; its result or exception reaches the awaiter.
  template <class F>
  auto run(F fn) -> Task<std::invoke_result_t<F&, Connection&>>;
  // As run(), inside "BEGIN EXCLUSIVE" ... "COMMIT"; an exception rolls back.
  template <class F>
  auto transaction(F fn) -> Task<std::invoke_result_t<F&, Connection&>>;

  Task<int> execute(std::string sql, Params params = {});
  Task<std::vector<Row>> query(std::string sql, Params params = {});
  Task<std::optional<Row>> queryOne(std::string sql, Params params = {});
  Task<DbValue> scalar(std::string sql, Params params = {});

  // Completes when the file is open and prepared; throws the opening's error.
  Task<void> ready();
  // Closes after everything queued before it; later statements fail with "database is
  // closed". Closing twice is harmless.
  Task<void> close();

 private:
  template <class R, class F>
  static Task<R> submit(std::weak_ptr<DbWorker> worker, F fn, bool close);

  std::string path_;
  std::shared_ptr<DbWorker> worker_;
};

template <class R, class F>
Task<R> Database::submit(std::weak_ptr<DbWorker> worker, F fn, bool close) {
  // Weak: the Database alone owns its worker, so that its destructor is the one that
  // finishes the work and joins, whatever tasks are still waiting.
  auto submitting = awaitCallback<R>([&](Resolver<R> resolver) {
    auto job = std::make_unique<detail::DbCallJob<R, F>>(std::move(fn), std::move(resolver));
    auto owner = worker.lock();
    if (owner && close) {
      owner->submitClose(std::move(job));
    } else if (owner) {
      owner->submit(std::move(job));
    } else if (close) {
      Connection none;  // closing what is already gone is done at once
      job->run(none);
    } else {
      job->fail(std::make_exception_ptr(DbWorker::closedError()));
    }
  });
  co_return co_await submitting;
}

template <class F>
auto Database::run(F fn) -> Task<std::invoke_result_t<F&, Connection&>> {
  using R = std::invoke_result_t<F&, Connection&>;
  return submit<R>(worker_, std::move(fn), false);
}

template <class F>
auto Database::transaction(F fn) -> Task<std::invoke_result_t<F&, Connection&>> {
  using R = std::invoke_result_t<F&, Connection&>;
  return run([fn = std::move(fn)](Connection& connection) mutable -> R { return connection.transaction(fn); });
}

}  // namespace fw
