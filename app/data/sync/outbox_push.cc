/*
 * Sends the queued writes to the server one after another and brings the local store in line with
 * each answer. A run makes up to three passes over the outbox; a pass holds back, skips or claims
 * each entry and sends the claimed ones. A success is settled at once, while a failure is
 * classified and then retried later, rebased and sent again, or rolled back. Every send reports
 * whether the entry is settled, how far to halt and when to retry. Changed scopes and the earliest
 * wake gather over the whole run and reach the engine when it ends, even by an exception.
 */
#include "data/sync/outbox_push.h"

#include <db/connection.h>
#include <http/http_client.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_text.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/scopes.h"
#include "data/sync/backoff.h"
#include "data/sync/ids.h"
#include "data/sync/outbox_settlement.h"
#include "data/sync/outbox_table.h"
#include "data/sync/permission_snapshots.h"
#include "data/sync/sync_conflict.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_json.h"

namespace app {

namespace {

using std::chrono::milliseconds;

constexpr const char* kLogPrefix = "sync engine: ";
constexpr int kMaxPasses = 3;
constexpr const char* kWaitingForCreate = "waiting_for_create";
// 900 seconds are 15 minutes; the wait is passed on like a server's retry-after, so a random part
// is added to it.
constexpr milliseconds kMismatchWait = std::chrono::seconds(900);

// The entry's last error also carries the hold reason. These two texts tell a hold from a real
// send failure, which must stay readable after the hold ends.
bool isHoldReason(const std::optional<std::string>& text) {
  return text && (*text == kWaitingForCreate || *text == kCreateRefused);
}

// A scope that is not known counts as one without server ids, so its creates hold nothing back.
bool assignsIds(const std::string& scope) {
  const SyncScope* known = Scopes::byName(scope);
  return known && known->serverAssignsId;
}

// Collects the row ids that other writes may have to wait for: creates refused and still
// unresolved in the conflicts table, and creates still in the outbox.
OutboxPush::AwaitingCreates readAwaitingCreates(fw::Connection& c) {
  OutboxPush::AwaitingCreates awaiting;
  for (const auto& row : c.query("SELECT scope, row_id, method, path FROM conflicts WHERE resolved_at IS NULL")) {
    const std::string rowId = row.getText("row_id");
    if (assignsIds(row.getText("scope")) &&
        OutboxSettlement::isCreateWrite(row.getText("method"), row.getText("path"), rowId))
      awaiting[rowId] = kCreateRefused;
  }
  // This loop runs second and overwrites: an id with both an unresolved conflict and a newly
  // queued create counts as waiting, not as refused.
  for (const auto& entry : OutboxTable::all(c))
    if (assignsIds(entry.scope) && OutboxSettlement::isCreate(entry)) awaiting[entry.rowId] = kWaitingForCreate;
  return awaiting;
}

// The answer body as JSON; null for an empty body or one that is not JSON.
fw::Json decodeAnswer(const std::string& body) {
  // With exceptions switched off, the parser reports bad text as a discarded value, which is
  // turned into null before anyone reads members from it.
  fw::Json value = fw::Json::parse(body, nullptr, false);
  return value.is_discarded() ? fw::Json(nullptr) : value;
}

// The "message" member, or without one the "error" member, when it is a non-empty text;
// else the status code.
std::string messageOf(const fw::Json& answer, int status) {
  // The key is chosen by presence alone. With status 422, an answer whose "message" is empty and
  // whose "error" is "x" gives "422", not "x".
  const std::string_view key = fw::json::member(answer, "message") ? "message" : "error";
  return fw::json::optionalNonEmptyString(answer, key).value_or(std::to_string(status));
}

// The labels of the possible duplicates, joined; the server's message when there are none.
std::string duplicateMessage(const fw::Json& answer, int status) {
  std::string labels;
  for (const auto& match : fw::json::listOfObjects(answer, "matches")) {
    const std::string label = fw::json::text(match, "label");
    // Skipping empty labels keeps the separators right: "A", "" and "B" give "A, B".
    if (label.empty()) continue;
    if (!labels.empty()) labels += ", ";
    labels += label;
  }
  return labels.empty() ? messageOf(answer, status) : labels;
}

// The request of an entry, without the headers that the send adds.
fw::HttpRequest requestOf(const OutboxEntry& entry, const fw::Json& body) {
  // A null body means a request without any body, not one with the JSON text null.
  if (body.is_null()) return fw::HttpRequest::make(entry.method, entry.path);
  return fw::HttpRequest::make(entry.method, entry.path, fw::HttpBody::json(body));
}

// None means that the request got no answer at all, which the classification must be able to tell
// from an error status.
std::optional<int> statusOf(const fw::HttpException& error) {
  if (const fw::HttpResponse* answer = error.response()) return answer->status;
  return std::nullopt;
}

fw::Json answerOf(const fw::HttpException& error) {
  if (const fw::HttpResponse* answer = error.response()) return decodeAnswer(answer->body);
  return fw::Json();
}

std::optional<fw::Json> currentRowOf(const fw::Json& answer) {
  if (!fw::json::hasObject(answer, "current")) return std::nullopt;
  return *fw::json::member(answer, "current");
}

// A body that is no object has no fields to merge, so it counts as an empty patch.
fw::Json patchOf(const fw::Json& body) { return body.is_object() ? body : fw::Json::object(); }

std::optional<milliseconds> retryAfterOf(const fw::HttpException& error) {
  const fw::HttpResponse* answer = error.response();
  if (!answer) return std::nullopt;
  const auto header = answer->headers.get("retry-after");
  if (!header) return std::nullopt;
  return parseRetryAfter(std::string_view(*header));
}

}  // namespace

// Decides whether an entry must wait for a create, by looking for the awaited id as the entry's
// own row or anywhere in its path or body text. A create that names a parent row still being
// created is therefore held as well.
std::optional<std::string> OutboxPush::holdFor(const OutboxEntry& entry, const AwaitingCreates& awaiting) {
  if (awaiting.empty()) return std::nullopt;
  const bool ownCreate = OutboxSettlement::isCreate(entry);
  bool refused = false;
  bool waiting = false;
  for (const auto& [rowId, reason] : awaiting) {
    // Without this a create would find its own id in the map and wait for itself forever.
    if (ownCreate && rowId == entry.rowId) continue;
    const bool depends = entry.rowId == rowId || entry.path.find(rowId) != std::string::npos ||
                         (entry.body && entry.body->find(rowId) != std::string::npos);
    if (!depends) continue;
    if (reason == kCreateRefused)
      refused = true;
    else
      waiting = true;
  }
  // Refused outranks waiting, whatever the order of the map: an entry that depends on one refused
  // and one queued create is marked refused.
  if (refused) return std::string(kCreateRefused);
  if (waiting) return std::string(kWaitingForCreate);
  return std::nullopt;
}

fw::Task<std::int64_t> OutboxPush::run() {
  try {
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      const PassEnd end = co_await runPass();
      // Another pass is worth making only if something was held and a create went through. If an
      // update listed before its create is held in the first pass and the create then succeeds,
      // the second pass can send the update.
      if (end.stopAll || !(end.held && end.created)) break;
    }
  } catch (...) {
    // Scopes changed before the exception are already stored, so they are announced and the wake
    // is scheduled before it travels on.
    finish();
    throw;
  }
  finish();
  co_return settled_;
}

void OutboxPush::finish() {
  engine_.notifyChanged(changed_);
  if (wake_) engine_.scheduleWake(*wake_);
}

// Keeps the shortest delay: after 30000 and 5000 the wake is 5000, and a later 60000 or none
// leaves it so.
void OutboxPush::noteWake(std::optional<milliseconds> delay) {
  if (delay && (!wake_ || *delay < *wake_)) wake_ = delay;
}

fw::Task<OutboxPush::AwaitingCreates> OutboxPush::awaitingCreates() {
  co_return co_await engine_.db_->run(readAwaitingCreates);
}

fw::Task<OutboxPush::PassEnd> OutboxPush::runPass() {
  PassEnd end;
  // Keeps the writes of one row in order. Once an entry is held, not yet due, claimed elsewhere or
  // due for a retry, later entries with the same scope and row id are skipped for this pass, while
  // other rows go on.
  std::set<std::pair<std::string, std::string>> blocked;
  AwaitingCreates awaiting = co_await awaitingCreates();
  const std::vector<OutboxEntry> entries = co_await engine_.db_->run(OutboxTable::all);
  for (const OutboxEntry& listed : entries) {
    // Checked before each entry, since the engine may be disposed during any of the awaits below.
    if (engine_.disposed()) {
      end.stopAll = true;
      co_return end;
    }
    if (blocked.count({listed.scope, listed.rowId})) continue;
    if (auto reason = holdFor(listed, awaiting)) {
      // The reason is written only when it differs, so repeated passes over a held entry cause no
      // further writes.
      if (listed.lastError != reason) {
        auto mark = [seq = listed.seq, reason](fw::Connection& c) { OutboxTable::setLastError(c, seq, reason); };
        auto marking = engine_.db_->run(std::move(mark));
        co_await marking;
      }
      blocked.insert({listed.scope, listed.rowId});
      end.held = true;
      continue;
    }
    // Only a hold text is cleared here; the reason of an earlier failed attempt stays.
    if (isHoldReason(listed.lastError)) {
      auto release = [seq = listed.seq](fw::Connection& c) { OutboxTable::setLastError(c, seq, std::nullopt); };
      auto releasing = engine_.db_->run(std::move(release));
      co_await releasing;
    }
    const std::int64_t now = engine_.now();
    // An entry due at 10000 when the time is 7000 blocks its row and asks for a wake in 3000 ms;
    // one due exactly now is sent.
    if (now < listed.nextAttemptAt) {
      blocked.insert({listed.scope, listed.rowId});
      noteWake(milliseconds(listed.nextAttemptAt - now));
      continue;
    }
    const std::int64_t until = now + engine_.leaseDuration_.count();
    auto claim = [seq = listed.seq, until, now](fw::Connection& c) { return OutboxTable::claim(c, seq, until, now); };
    auto claiming = engine_.db_->run(std::move(claim));
    const bool claimed = co_await claiming;
    if (!claimed) {
      blocked.insert({listed.scope, listed.rowId});  // another sender holds it
      continue;
    }
    // The list dates from the start of the pass and may be outdated by now, so the stored entry is
    // read again after the claim and that copy is sent. If it is gone, there is nothing to send.
    auto reread = [seq = listed.seq](fw::Connection& c) { return OutboxTable::bySeq(c, seq); };
    auto rereading = engine_.db_->run(std::move(reread));
    const std::optional<OutboxEntry> fresh = co_await rereading;
    if (!fresh) continue;
    const SendResult result = co_await send(*fresh, false);
    // After an awaited create was sent, the map is stale and is read again, so that later entries
    // in this same pass are judged by the new state. Only an id that has left the map counts as
    // created; one still waiting or refused does not justify another pass.
    if (awaiting.count(fresh->rowId) && OutboxSettlement::isCreate(*fresh)) {
      awaiting = co_await awaitingCreates();
      if (!awaiting.count(fresh->rowId)) end.created = true;
    }
    // The wake and the count are noted before the halt is looked at, so an entry that stops the
    // run still gets its retry scheduled.
    noteWake(result.retryIn);
    if (result.settled) ++settled_;
    if (result.halt == Halt::stopAll) {
      end.stopAll = true;
      co_return end;
    }
    if (result.halt == Halt::blockRow) blocked.insert({fresh->scope, fresh->rowId});
  }
  co_return end;
}

// Sends one claimed entry and settles it or passes the failure on. `rebased` is true when the
// entry was already rebased in this send, and travels along to the decision whether it may be
// rebased again.
fw::Task<OutboxPush::SendResult> OutboxPush::send(OutboxEntry entry, bool rebased) {
  const ConflictPolicy policy = ConflictPolicy::parse(entry.policy);
  const fw::Json body = decodeJsonText(entry.body);
  fw::HttpRequest request = requestOf(entry, body);
  // The key comes from the stored entry, so a plain retry repeats it and the server can recognise
  // a request it has already handled.
  request.headers.set("Idempotency-Key", entry.key);
  // Base version 7 sends If-Match "7". A create, or an entry whose version is none or 0, goes out
  // without a precondition.
  if (entry.op != "create" && entry.baseVersion && *entry.baseVersion > 0)
    request.headers.set("If-Match", std::to_string(*entry.baseVersion));
  fw::Task<fw::HttpRequest> stamping = withPermissionSnapshot(std::move(request), engine_.snapshots_, engine_.orgId_);
  request = co_await std::move(stamping);

  // The failure is copied out of the handler because C++ allows no co_await inside a catch block.
  // Exceptions of other types pass through to run, which finishes and rethrows.
  std::optional<fw::HttpResponse> answer;
  std::optional<fw::HttpException> failure;
  try {
    answer = co_await engine_.client_->fetch(std::move(request));
  } catch (const fw::HttpException& e) {
    // Its reading goes into the status and the entry; the run goes on.
    fw::debugLog(kLogPrefix, "sending entry " + std::to_string(entry.seq) + " failed: " + e.what());
    failure = e;
  }
  if (failure) co_return co_await failed(std::move(entry), *failure, policy, body, rebased);

  const fw::Json reply = decodeAnswer(answer->body);
  const std::int64_t now = engine_.now();
  auto settle = [entry, reply, now](fw::Connection& c) { return OutboxSettlement::acknowledged(c, entry, reply, now); };
  auto settling = engine_.db_->transaction(std::move(settle));
  const bool changed = co_await settling;
  if (changed) changed_.insert(entry.scope);
  // An answer shows that the server can be reached, so the offline mark and the last error both
  // go.
  engine_.updateStatus({.offline = false, .clearError = true});
  co_return SendResult{true, Halt::none, std::nullopt};
}

fw::Task<OutboxPush::SendResult> OutboxPush::failed(OutboxEntry entry, fw::HttpException error, ConflictPolicy policy,
                                                    fw::Json body, bool rebased) {
  const std::optional<int> status = statusOf(error);
  const fw::Json answer = answerOf(error);
  const std::string errorText = fw::json::text(answer, "error");
  const SyncScope* scope = Scopes::byName(entry.scope);
  const PushFailure failure = classifyPushFailure(status, errorText, entry.op, policy, scope && scope->dropOnNotFound);
  // Even an error status proves that the server was reached. The last error is left alone here,
  // unlike after a success.
  if (status) engine_.updateStatus({.offline = false});
  std::optional<fw::Json> current = currentRowOf(answer);

  using Outcome = PushFailure::Outcome;
  // A network failure or a 401 stops the whole run, since the entries after it would meet the same
  // obstacle. A write still in flight blocks only its own row, and for server errors the
  // classification decides. The cases that read the status or the refusal rely on the
  // classification choosing them only when those are present.
  switch (failure.outcome) {
    case Outcome::retryNetwork:
      engine_.noteFailure(error);
      co_return co_await retryLater(std::move(entry), "network", std::nullopt, true);
    case Outcome::retryInFlight:
      co_return co_await retryLater(std::move(entry), "409", retryAfterOf(error), false);
    case Outcome::retryUnauthorized:
      engine_.noteFailure(error);
      co_return co_await retryLater(std::move(entry), "401", std::nullopt, true);
    case Outcome::retryServer:
      engine_.noteFailure(error);
      co_return co_await retryLater(std::move(entry), std::to_string(*status), retryAfterOf(error), failure.stopAll);
    case Outcome::snapshotRefused:
      co_return co_await snapshotRefused(std::move(entry), *failure.refusal, answer, *status);
    case Outcome::rebaseOrConflict:
      co_return co_await rebaseOrConflict(std::move(entry), std::move(body), std::move(current), rebased);
    default:
      co_return co_await settle(std::move(entry), failure, answer, *status, std::move(current));
  }
}

// Ends an entry that will not be tried again. Each branch reports it as settled, so refused writes
// count in the run's total just as accepted ones do.
fw::Task<OutboxPush::SendResult> OutboxPush::settle(OutboxEntry entry, PushFailure failure, fw::Json answer, int status,
                                                    std::optional<fw::Json> current) {
  using Outcome = PushFailure::Outcome;
  const std::int64_t now = engine_.now();
  if (failure.outcome == Outcome::sentDelete) {
    // The delete is treated as done: it is acknowledged like a success, with a null reply because
    // the error answer holds no row to store.
    auto settle = [entry, now](fw::Connection& c) { return OutboxSettlement::acknowledged(c, entry, fw::Json(), now); };
    auto settling = engine_.db_->transaction(std::move(settle));
    const bool changed = co_await settling;
    if (changed) changed_.insert(entry.scope);
  } else if (failure.outcome == Outcome::dropNotFound) {
    auto drop = [entry](fw::Connection& c) { OutboxSettlement::dropNotFound(c, entry); };
    auto dropping = engine_.db_->transaction(std::move(drop));
    co_await dropping;
    changed_.insert(entry.scope);
  } else if (failure.outcome == Outcome::possibleDuplicate) {
    // No current row is passed on here, even if the answer had one; the labels of the matches
    // become the message.
    co_await rollBack(entry, std::nullopt, "possible_duplicate", duplicateMessage(answer, status));
  } else {
    // A refusal for want of a right says so in the user's words, not in the server's. The
    // text is made before the await: a temporary in a co_await's arguments is not safe here.
    std::string message = status == 403 ? std::string(kNotPermittedMessage) : messageOf(answer, status);
    co_await rollBack(entry, std::move(current), failure.kind, std::move(message));
  }
  co_return SendResult{true, Halt::none, std::nullopt};
}

// The scope is added only after the transaction has succeeded, so a rollback that throws announces
// no change.
fw::Task<void> OutboxPush::rollBack(OutboxEntry entry, std::optional<fw::Json> current, std::string kind,
                                    std::string message) {
  const std::int64_t now = engine_.now();
  auto record = [entry, current, kind, message, now](fw::Connection& c) {
    OutboxSettlement::rollBack(c, entry, current, kind, message, now);
  };
  auto recording = engine_.db_->transaction(std::move(record));
  co_await recording;
  changed_.insert(entry.scope);
}

fw::Task<OutboxPush::SendResult> OutboxPush::retryLater(OutboxEntry entry, std::string reason,
                                                        std::optional<milliseconds> retryAfter, bool stopAll) {
  // The new count feeds the backoff: a first failure is stored and computed as attempt 1.
  const std::int64_t attempts = entry.attempts + 1;
  milliseconds delay{0};
  // A given wait replaces the backoff, even a wait of 0, which leaves only the random part. With
  // 30000 and a random part of 400 the delay is 30400 ms. In the other branch the count is capped
  // at 1000 before it is narrowed to int; the stored count is not capped.
  if (retryAfter)
    delay = *retryAfter + milliseconds(engine_.random_(999));
  else
    delay = fullJitterBackoff(static_cast<int>(std::min<std::int64_t>(attempts, 1000)), engine_.random_);
  // The entry stores an absolute time, so it outlives this run, while the result carries the
  // relative delay for the wake.
  const std::int64_t due = engine_.now() + delay.count();
  auto reschedule = [seq = entry.seq, attempts, due, reason](fw::Connection& c) {
    OutboxTable::reschedule(c, seq, attempts, due, reason);
  };
  auto rescheduling = engine_.db_->run(std::move(reschedule));
  co_await rescheduling;
  const Halt halt = stopAll ? Halt::stopAll : Halt::blockRow;
  co_return SendResult{false, halt, delay};
}

// Drops the refused snapshot before asking for another. After a mismatch none is requested and the
// run stops for about 15 minutes.
fw::Task<OutboxPush::SendResult> OutboxPush::snapshotRefused(OutboxEntry entry, SnapshotRefusal refusal,
                                                             fw::Json answer, int status) {
  const std::string text = fw::json::text(answer, "error", std::to_string(status));
  if (engine_.snapshots_) {
    try {
      co_await engine_.snapshots_->forget(engine_.orgId_);
    } catch (const std::exception& e) {
      // A token that cannot be deleted is refused again and replaced at the next refresh.
      fw::debugLog(kLogPrefix, std::string("the refused permission snapshot could not be forgotten: ") + e.what());
    }
  }
  engine_.updateStatus({.lastError = text});
  if (refusal == SnapshotRefusal::mismatch) co_return co_await retryLater(std::move(entry), text, kMismatchWait, true);
  std::optional<PermissionSnapshot> renewed;
  if (engine_.snapshots_) {
    try {
      renewed = co_await engine_.snapshots_->refresh(engine_.orgId_);
    } catch (const std::exception& e) {
      fw::debugLog(kLogPrefix, std::string("the permission snapshot could not be renewed: ") + e.what());
      renewed.reset();
    }
  }
  // With a renewed snapshot the entry is due again almost at once and only its row is blocked, so
  // the other rows go on. Without one, further sends would lack a valid snapshot too, so the run
  // stops and the ordinary backoff applies.
  if (renewed) co_return co_await retryLater(std::move(entry), text, milliseconds(0), false);
  co_return co_await retryLater(std::move(entry), text, std::nullopt, true);
}

fw::Task<OutboxPush::SendResult> OutboxPush::rebaseOrConflict(OutboxEntry entry, fw::Json body,
                                                              std::optional<fw::Json> current, bool rebased) {
  const fw::Json patch = patchOf(body);
  // The current row is dereferenced below, so canRebase must refuse when there is none.
  if (OutboxSettlement::canRebase(entry, patch, current, rebased)) {
    // The rebased write is a different request, so it gets a new idempotency key; under the old
    // one the server could take it for a repeat.
    const std::string key = newUuidV4();
    auto rebase = [entry, patch, row = *current, key](fw::Connection& c) {
      OutboxSettlement::rebase(c, entry, patch, row, key);
    };
    auto rebasing = engine_.db_->transaction(std::move(rebase));
    co_await rebasing;
    changed_.insert(entry.scope);
    // The second send needs the entry as the rebase stored it, not the copy held here. If no entry
    // is left, there is nothing to send and the write counts as settled.
    auto reread = [seq = entry.seq](fw::Connection& c) { return OutboxTable::bySeq(c, seq); };
    auto rereading = engine_.db_->run(std::move(reread));
    const std::optional<OutboxEntry> again = co_await rereading;
    if (!again) co_return SendResult{true, Halt::none, std::nullopt};
    co_return co_await send(*again, true);
  }
  // No rebase is possible, so the local change is rolled back and recorded as a conflict, along
  // with the server's current row if the answer had one.
  co_await rollBack(std::move(entry), std::move(current), "version_conflict", "version_conflict");
  co_return SendResult{true, Halt::none, std::nullopt};
}

}  // namespace app
