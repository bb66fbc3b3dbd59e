#pragma once

#include <async/task.h>

#include <memory>
#include <optional>
#include <string>

#include "data/sync/sync_conflict.h"

namespace app {

class ApiFailure;
class SyncEngine;

// What became of a row's queued writes by the end of the synchronisation run that
// sends them: still waiting in the outbox (no connection, or a retry to come), refused
// by the server (its conflict, the local row already put back), or neither: accepted.
struct QueuedSend {
  bool waiting = false;
  std::optional<SyncConflict> refusal;
};

// For a form that must say at once whether the server took the change it just queued:
// waits for the run under way unless the engine's last request got no answer, in which
// case the writes are waiting without a wait. Only the row's writes queued by the time
// of the call count.
fw::Task<QueuedSend> awaitQueuedSend(std::shared_ptr<SyncEngine> engine, std::string scope, std::string rowId);

// The refusal in the user's words: the want of a right as such, else the server's
// message, else that the server refused the change.
ApiFailure queuedRefusalFailure(const SyncConflict& refusal, const std::string& language);

}  // namespace app
