#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/sync/conflict_policy.h"
#include "data/sync/snapshot_refusal.h"

namespace app {

// What the outbox push does with a write that failed, by the answer's status and its
// "error" text. The rows are tried in a fixed order; the first that applies decides.
struct PushFailure {
  enum class Outcome {
    retryNetwork,       // no answer: offline, retried later, the push stops
    retryInFlight,      // 409 "idempotency_in_flight": retried after "retry-after", row blocked
    retryUnauthorized,  // 401: retried later, the push stops
    snapshotRefused,    // 403 with a permission snapshot error
    sentDelete,         // 404 to a delete: the row is gone, as asked
    dropNotFound,       // 404 in a scope that drops such writes: entry and row removed
    rebaseOrConflict,   // 409 "version_conflict" to a client-wins write
    possibleDuplicate,  // 409 "possible_duplicate": recorded for the user
    rollBack,           // any other refusal below 500: recorded as a conflict of `kind`
    retryServer,        // 408, 429, 500 and above: retried later
  };

  Outcome outcome = Outcome::retryNetwork;
  std::optional<SnapshotRefusal> refusal;  // for snapshotRefused
  std::string kind;                        // for rollBack: "deleted", "server_won" or "rejected"
  bool stopAll = false;                    // for the retries: the push ends here

  bool operator==(const PushFailure&) const = default;
};

// `status` is none when no answer came; `op` is the entry's op.
PushFailure classifyPushFailure(std::optional<int> status, std::string_view error, std::string_view op,
                                ConflictPolicy policy, bool dropOnNotFound);

}  // namespace app
