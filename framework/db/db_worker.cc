#include "db/db_worker.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace fw {

struct DbWorker::Queue {
  struct Entry {
    std::unique_ptr<DbJob> job;
    bool last = false;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Entry> entries;
  bool closing = false;
  bool finished = false;  // the connection is closed and the thread is ending

  // Queues the end of the thread unless a close is already queued; false when it was.
  bool pushLast(std::unique_ptr<DbJob> job) {
    {
      std::lock_guard lock(mutex);
      if (closing) return false;
      closing = true;
      entries.push_back(Entry{std::move(job), true});
    }
    wake.notify_one();
    return true;
  }

  Entry pop() {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return !entries.empty(); });
    Entry entry = std::move(entries.front());
    entries.pop_front();
    return entry;
  }
};

namespace {

std::optional<Connection> openConnection(const std::string& path, DatabaseOptions& options, std::exception_ptr& error) {
  try {
    if (options.beforeOpen) options.beforeOpen();
    Connection connection = Connection::open(path, options.mode);
    if (options.prepare) options.prepare(connection);
    return connection;
  } catch (...) {
    error = std::current_exception();
    return std::nullopt;
  }
}

}  // namespace

DbWorker::DbWorker(std::string path, DatabaseOptions options) : queue_(std::make_shared<Queue>()) {
  thread_ = std::thread(&DbWorker::loop, queue_, std::move(path), std::move(options));
}

DbWorker::~DbWorker() {
  queue_->pushLast(nullptr);
  if (!thread_.joinable()) return;
  // Dropped by a job of its own: the thread holds the queue and ends by itself.
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();
  else
    thread_.join();
}

void DbWorker::submit(std::unique_ptr<DbJob> job) {
  {
    std::lock_guard lock(queue_->mutex);
    if (!queue_->closing) {
      queue_->entries.push_back(Queue::Entry{std::move(job), false});
      queue_->wake.notify_one();
      return;
    }
  }
  job->fail(std::make_exception_ptr(closedError()));
}

void DbWorker::submitClose(std::unique_ptr<DbJob> job) {
  {
    std::lock_guard lock(queue_->mutex);
    if (!queue_->finished) {
      // A second close waits for the first one to finish.
      queue_->entries.push_back(Queue::Entry{std::move(job), true});
      queue_->closing = true;
      queue_->wake.notify_one();
      return;
    }
  }
  Connection none;
  job->run(none);
}

DbError DbWorker::closedError() { return DbError(DbError::kMisuse, "database is closed"); }

void DbWorker::finish(Queue& queue) {
  std::deque<Queue::Entry> rest;
  {
    std::lock_guard lock(queue.mutex);
    queue.finished = true;
    rest.swap(queue.entries);
  }
  Connection none;
  for (auto& entry : rest) {
    if (!entry.job) continue;
    if (entry.last)
      entry.job->run(none);
    else
      entry.job->fail(std::make_exception_ptr(closedError()));
  }
}

void DbWorker::loop(std::shared_ptr<Queue> queue, std::string path, DatabaseOptions options) {
  pthread_setname_np(pthread_self(), "db-worker");
  std::exception_ptr openError;
  std::optional<Connection> connection = openConnection(path, options, openError);
  // The hooks may hold key material; nothing needs them any more.
  options = DatabaseOptions();
  for (;;) {
    Queue::Entry entry = queue->pop();
    if (entry.last) {
      if (entry.job) {
        Connection none;
        entry.job->run(connection ? *connection : none);
      }
      connection.reset();
      finish(*queue);
      return;
    }
    if (connection)
      entry.job->run(*connection);
    else
      entry.job->fail(openError);
  }
}

}  // namespace fw
