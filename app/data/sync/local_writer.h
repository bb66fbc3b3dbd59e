#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "async/task.h"
#include "data/sync/queued_write.h"
#include "json/json.h"

namespace fw {
class Connection;
}

namespace app {

class AppDatabase;

// Writes a user's change twice in one transaction: as the optimistic local row (origin
// "pending") that every screen shows at once, and as the outbox entry that the engine
// sends later. Either both are stored or neither. The writer announces nothing; the
// calling repository does.
//
// A JSON value of null stands for "none" (no body, no patch).
class LocalWriter {
 public:
  using Clock = std::function<std::int64_t()>;

  // `now` gives milliseconds since the epoch (the system clock by default); it is called
  // on the store's worker.
  explicit LocalWriter(AppDatabase& db, Clock now = {});

  // "POST" of `body` to `path`; `localData` replaces the row, whose id is the text form
  // of its "id". ArgumentError "a queued create needs a client id" when that is missing
  // or empty, before anything is written.
  fw::Task<QueuedWrite> create(fw::Json body, std::string path, fw::Json localData, std::string scope,
                               std::optional<std::string> key = std::nullopt) const;
  // "PATCH" of `changes`; `changes` merged over the row.
  fw::Task<QueuedWrite> update(fw::Json changes, std::string path, std::string id, std::string scope) const;
  // "DELETE" without a body; the row becomes a tombstone. (`delete` in the store's
  // vocabulary; a keyword here.)
  fw::Task<QueuedWrite> remove(std::string path, std::string id, std::string scope) const;
  // `method` with `body`; `patch` merged over the row.
  fw::Task<QueuedWrite> action(fw::Json body, fw::Json patch, std::string path, std::string id, std::string scope,
                               std::string method = "POST") const;
  // As action, after removing every outbox entry of the row (`scope` and `id`), in the
  // same transaction: the row then waits in the outbox with this one write only, as a
  // read marker that only its newest value matters for.
  fw::Task<QueuedWrite> replaceAction(fw::Json body, fw::Json patch, std::string path, std::string id,
                                      std::string scope, std::string method = "POST") const;
  // As update (`op` "update", "PATCH", `patch` the changes) or action (`op` "action"),
  // but only while the store still holds the row, not marked deleted, when the
  // transaction runs; otherwise nothing is written and the result's row is none. For a
  // caller that decided to queue on the row's presence: a row that left the store since
  // is not brought back as a row of the patch alone.
  fw::Task<QueuedWrite> onHeldRow(std::string op, std::string method, fw::Json body, fw::Json patch, std::string path,
                                  std::string id, std::string scope) const;
  // A recorded write queued again: op "create" when `isCreate`, else "delete" for
  // "DELETE", else "update"; `body` is the request and the patch; the entry's base
  // version is `baseVersion`.
  fw::Task<QueuedWrite> requeue(std::optional<std::int64_t> baseVersion, fw::Json body, bool isCreate,
                                std::string method, std::string path, std::string id, std::string scope) const;
  // As requeue, inside a transaction that the caller holds on `connection`.
  QueuedWrite requeueOn(fw::Connection& connection, std::optional<std::int64_t> baseVersion, const fw::Json& body,
                        bool isCreate, const std::string& method, const std::string& path, const std::string& id,
                        const std::string& scope) const;
  // Every outbox entry, held and leased ones included.
  fw::Task<std::int64_t> pendingCount() const;

 private:
  struct Write {
    fw::Json body;
    std::string method;
    std::string op;
    fw::Json localData;
    std::string path;
    std::string id;
    std::string scope;
    std::optional<std::int64_t> baseVersionOverride;
    std::optional<std::string> key;
    bool replace = false;
    bool heldRowOnly = false;
  };

  static Write makeWrite(fw::Json body, std::string method, std::string op, fw::Json localData, std::string path,
                         std::string id, std::string scope);
  // The shared queuing step: runs inside the caller's transaction.
  QueuedWrite enqueue_(fw::Connection& connection, const Write& write) const;
  fw::Task<QueuedWrite> queue(Write write) const;

  AppDatabase* db_;
  Clock now_;
};

}  // namespace app
