#pragma once

#include <async/task.h>
#include <json/json.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "data/sync/conflict_policy.h"
#include "data/sync/outbox_entry.h"
#include "data/sync/push_failure.h"

namespace fw {
class HttpException;
}

namespace app {

class SyncEngine;

// The last error of an outbox entry held because the create it depends on was refused;
// the status counts such entries as held.
inline constexpr const char* kCreateRefused = "create_refused";

// One push of the outbox: the entries are sent one at a time in queue order, each under
// a lease, with its idempotency key, its row version and the permission snapshot token.
// Writes of one row stay in order, writes that depend on an unconfirmed create wait for
// it, and a failure is classified (PushFailure) into a retry, a settlement or a conflict.
// At most three passes, the later ones only to send writes that a create of the same
// push released.
class OutboxPush {
 public:
  explicit OutboxPush(SyncEngine& engine) : engine_(engine) {}

  // The number of entries settled. Changed scopes are announced and a wake-up is asked
  // for even when a failure of the store ends the push.
  fw::Task<std::int64_t> run();

  // Row id to hold reason ("waiting_for_create", "create_refused") for rows whose
  // server-assigned create is still queued or was refused.
  using AwaitingCreates = std::map<std::string, std::string>;
  // Why an entry must wait for a create; none when it may be sent.
  static std::optional<std::string> holdFor(const OutboxEntry& entry, const AwaitingCreates& awaiting);

 private:
  enum class Halt { none, blockRow, stopAll };
  struct SendResult {
    bool settled = false;
    Halt halt = Halt::none;
    std::optional<std::chrono::milliseconds> retryIn;
  };
  struct PassEnd {
    bool stopAll = false;
    bool held = false;     // an entry was held in this pass
    bool created = false;  // a create that others waited for went through
  };

  fw::Task<PassEnd> runPass();
  fw::Task<AwaitingCreates> awaitingCreates();
  fw::Task<SendResult> send(OutboxEntry entry, bool rebased);
  fw::Task<SendResult> failed(OutboxEntry entry, fw::HttpException error, ConflictPolicy policy, fw::Json body,
                              bool rebased);
  fw::Task<SendResult> settle(OutboxEntry entry, PushFailure failure, fw::Json answer, int status,
                              std::optional<fw::Json> current);
  fw::Task<SendResult> retryLater(OutboxEntry entry, std::string reason,
                                  std::optional<std::chrono::milliseconds> retryAfter, bool stopAll);
  fw::Task<SendResult> snapshotRefused(OutboxEntry entry, SnapshotRefusal refusal, fw::Json answer, int status);
  fw::Task<SendResult> rebaseOrConflict(OutboxEntry entry, fw::Json body, std::optional<fw::Json> current,
                                        bool rebased);
  fw::Task<void> rollBack(OutboxEntry entry, std::optional<fw::Json> current, std::string kind, std::string message);
  void noteWake(std::optional<std::chrono::milliseconds> delay);
  void finish();

  SyncEngine& engine_;
  std::set<std::string> changed_;
  std::optional<std::chrono::milliseconds> wake_;
  std::int64_t settled_ = 0;
};

}  // namespace app
