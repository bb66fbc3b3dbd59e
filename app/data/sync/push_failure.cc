/*
 * Maps the status, error code, operation and policy of a failed send to one outcome, without
 * reading or changing any state. Time-outs, rate limits, server errors and missing answers are
 * retried; most other refusals are settled.
 */
#include "data/sync/push_failure.h"

namespace app {

namespace {

using Outcome = PushFailure::Outcome;

PushFailure retry(Outcome outcome, bool stopAll) { return PushFailure{outcome, std::nullopt, {}, stopAll}; }
PushFailure settle(Outcome outcome, std::string kind = {}) {
  return PushFailure{outcome, std::nullopt, std::move(kind), false};
}

// A refusal below 500 that is neither a time-out nor a rate limit: settled for good.
PushFailure refusal(int status, std::string_view error, std::string_view op, ConflictPolicy policy,
                    bool dropOnNotFound) {
  // The order of the 404 rules matters: a delete comes first, then scopes that drop such writes,
  // then the rollback as "deleted". A create answered with 404 passes them all and ends as
  // "rejected".
  if (status == 404 && op == "delete") return settle(Outcome::sentDelete);
  if (status == 404 && dropOnNotFound) return settle(Outcome::dropNotFound);
  // Under any other policy a version conflict falls through to "server_won".
  if (status == 409 && error == "version_conflict" && policy == ConflictPolicy::clientWins)
    return settle(Outcome::rebaseOrConflict);
  if (status == 409 && error == "possible_duplicate") return settle(Outcome::possibleDuplicate);
  if (status == 404 && op != "create") return settle(Outcome::rollBack, "deleted");
  if (status == 409) return settle(Outcome::rollBack, "server_won");
  return settle(Outcome::rollBack, "rejected");
}

}  // namespace

PushFailure classifyPushFailure(std::optional<int> status, std::string_view error, std::string_view op,
                                ConflictPolicy policy, bool dropOnNotFound) {
  // No status means that no answer came, so the whole push stops.
  if (!status) return retry(Outcome::retryNetwork, true);
  const int s = *status;
  if (s == 409 && error == "idempotency_in_flight") return retry(Outcome::retryInFlight, false);
  if (s == 401) return retry(Outcome::retryUnauthorized, true);
  if (s == 403) {
    // A 403 with an error that names no snapshot refusal goes on to the general rules and ends as
    // "rejected".
    if (auto refused = snapshotRefusalOf(error)) {
      PushFailure failure = settle(Outcome::snapshotRefused);
      failure.refusal = refused;
      return failure;
    }
  }
  if (s < 500 && s != 408 && s != 429) return refusal(s, error, op, policy, dropOnNotFound);
  // 408 and 503 are retried without stopping the other entries; 429 stops them all.
  return retry(Outcome::retryServer, s == 429);
}

}  // namespace app
