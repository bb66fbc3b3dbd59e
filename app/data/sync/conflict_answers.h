#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "async/task.h"
#include "data/sync/sync_conflict.h"

namespace app {

class AppDatabase;
class LocalWriter;

// The user's answers to recorded conflicts: dismiss, take the server's version, keep mine
// (send my change again on top of the server's version) and keep both (send a possible
// duplicate again, confirmed). The engine owns one and hands it its hooks.
//
// An answered conflict stays answered: a second answer, whichever it is, changes nothing.
class ConflictAnswers {
 public:
  using Clock = std::function<std::int64_t()>;

  struct Hooks {
    // Tells every watcher of the scope that it changed.
    std::function<void(const std::string& scope)> announce;
    // Re-reads the engine's status (pending, conflicts, held, last synchronised).
    std::function<fw::Task<void>()> refreshStatus;
    // Asks for a run on the next turn of the event loop.
    std::function<void()> wake;
  };

  // `now` gives milliseconds since the epoch (the system clock by default); it is called
  // on the store's worker.
  ConflictAnswers(AppDatabase& db, const LocalWriter& writer, Hooks hooks, Clock now = {});

  // The open conflicts, newest first.
  fw::Task<std::vector<SyncConflict>> openConflicts() const;

  // Marks the conflict "dismissed" / "took_server" and refreshes the status; the local row
  // already holds the server's state or the data from before the refused write.
  fw::Task<void> dismiss(std::int64_t id) const;
  fw::Task<void> takeServer(std::int64_t id) const;
  // Requeues the refused write on top of the server's version and marks it "kept_mine",
  // in one transaction; then announces the scope, refreshes the status and wakes the
  // engine. A missing or answered conflict: nothing. A body that is not a JSON object
  // fails before anything is kept.
  fw::Task<void> keepMine(std::int64_t id) const;
  // As keepMine, with no base version and "confirmDuplicate" set in the body; "kept_both".
  fw::Task<void> keepBoth(std::int64_t id) const;

 private:
  enum class Requeue { keepMine, keepBoth };

  fw::Task<void> mark(std::int64_t id, std::string resolution) const;
  fw::Task<void> requeue(std::int64_t id, Requeue how) const;
  fw::Task<void> refresh() const;

  AppDatabase* db_;
  const LocalWriter* writer_;
  Hooks hooks_;
  Clock now_;
};

}  // namespace app
