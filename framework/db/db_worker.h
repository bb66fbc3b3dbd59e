#pragma once

#include <memory>
#include <string>
#include <thread>

#include "db/connection.h"
#include "db/database_options.h"
#include "db/db_job.h"

namespace fw {

// The one background thread of a database: it opens and prepares the file, then runs the
// queued jobs one at a time, in order, on the database's single connection.
class DbWorker {
 public:
  DbWorker(std::string path, DatabaseOptions options);
  // Stops after the queued work and joins.
  ~DbWorker();
  DbWorker(const DbWorker&) = delete;
  DbWorker& operator=(const DbWorker&) = delete;

  // Queues a job; once a close has been asked for, the job fails at once.
  void submit(std::unique_ptr<DbJob> job);
  // Queues the close behind everything already queued: `job` runs with the connection
  // and closes it (or, after a failed opening, with a closed one). Later jobs are refused.
  void submitClose(std::unique_ptr<DbJob> job);
  // The error of a job that comes after the close.
  static DbError closedError();

 private:
  struct Queue;
  static void finish(Queue& queue);
  static void loop(std::shared_ptr<Queue> queue, std::string path, DatabaseOptions options);

  // Shared with the thread, so that the thread never depends on this handle's life.
  std::shared_ptr<Queue> queue_;
  std::thread thread_;
};

}  // namespace fw
