#include "data/sync/queued_send.h"

#include <db/connection.h>
#include <log/debug_log.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <set>
#include <utility>
#include <vector>

#include "base/api/api_failure.h"
#include "base/i18n/tr.h"
#include "data/local/app_database.h"
#include "data/sync/outbox_table.h"
#include "data/sync/sync_engine.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "queued send: ";

fw::Task<std::set<std::string>> queuedKeys(std::shared_ptr<SyncEngine> engine, std::string scope, std::string rowId) {
  auto read = [scope, rowId](fw::Connection& c) {
    std::set<std::string> keys;
    for (const OutboxEntry& entry : OutboxTable::ofRow(c, scope, rowId)) keys.insert(entry.key);
    return keys;
  };
  auto reading = engine->db().run(std::move(read));
  co_return co_await reading;
}

// A message the server gave in words: the push falls back to the bare status code.
bool saysSomething(const std::optional<std::string>& message) {
  return message && std::any_of(message->begin(), message->end(), [](unsigned char c) { return std::isalpha(c); });
}

// The conflict keeps the kind of the refusal, not its status: the status class it stands
// for, so that the failure never reads as one that got no answer.
int statusOfKind(const std::string& kind) {
  if (kind == "deleted") return 404;
  if (kind == "server_won" || kind == "possible_duplicate") return 409;
  return 400;
}

}  // namespace

fw::Task<QueuedSend> awaitQueuedSend(std::shared_ptr<SyncEngine> engine, std::string scope, std::string rowId) {
  std::set<std::string> keys = co_await queuedKeys(engine, scope, rowId);
  if (keys.empty()) co_return QueuedSend{};
  if (engine->status().state().offline) co_return QueuedSend{.waiting = true, .refusal = std::nullopt};
  try {
    co_await engine->runUnderWay();
  } catch (...) {
    // The outbox below still tells which writes went.
    fw::logFailure(kLogPrefix, "the run ended in a failure", std::current_exception());
  }
  const std::vector<SyncConflict> open = co_await engine->openConflicts();
  for (const SyncConflict& conflict : open)
    if (keys.count(conflict.outboxKey)) co_return QueuedSend{.waiting = false, .refusal = conflict};
  const std::set<std::string> left = co_await queuedKeys(engine, std::move(scope), std::move(rowId));
  const bool waiting = std::any_of(left.begin(), left.end(), [&](const std::string& key) { return keys.count(key); });
  co_return QueuedSend{.waiting = waiting, .refusal = std::nullopt};
}

ApiFailure queuedRefusalFailure(const SyncConflict& refusal, const std::string& language) {
  if (refusal.message == std::optional<std::string>(kNotPermittedMessage))
    return ApiFailure(403, tr("writeNotPermitted", language), kNotPermittedMessage);
  const int status = statusOfKind(refusal.kind);
  if (saysSomething(refusal.message)) return ApiFailure(status, *refusal.message, refusal.kind);
  return ApiFailure(status, tr("writeRefused", language), refusal.kind);
}

}  // namespace app
