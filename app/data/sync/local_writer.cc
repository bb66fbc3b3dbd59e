/*
 * Records a local change twice: as the new state of the row, marked "pending", and as an outbox
 * entry that holds the request to send. The public methods describe the change in a Write and hand
 * it to enqueue_, which stores both records on one connection. Most reach it through queue, which
 * opens the transaction; replaceAction and requeue open their own, and requeueOn works inside its
 * caller's.
 */
#include "data/sync/local_writer.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "data/local/app_database.h"
#include "data/local/argument_error.h"
#include "data/local/row_tables.h"
#include "data/local/store_time.h"
#include "data/sync/conflict_policy.h"
#include "data/sync/ids.h"
#include "data/sync/outbox_companion.h"
#include "data/sync/outbox_table.h"
#include "json/json_members.h"

namespace app {

// The key, the base version override and the two flags keep their defaults until the caller sets
// them. Method, op, path, id and scope are all strings, so swapped arguments still compile.
LocalWriter::Write LocalWriter::makeWrite(fw::Json body, std::string method, std::string op, fw::Json localData,
                                          std::string path, std::string id, std::string scope) {
  Write write;
  write.body = std::move(body);
  write.method = std::move(method);
  write.op = std::move(op);
  write.localData = std::move(localData);
  write.path = std::move(path);
  write.id = std::move(id);
  write.scope = std::move(scope);
  return write;
}

LocalWriter::LocalWriter(AppDatabase& db, Clock now) : db_(&db), now_(now ? std::move(now) : Clock(storeNowMs)) {}

fw::Task<QueuedWrite> LocalWriter::create(fw::Json body, std::string path, fw::Json localData, std::string scope,
                                          std::optional<std::string> key) const {
  const std::string id = fw::json::text(localData, "id");
  // The row is stored under this id before any request is sent, so there is nothing to file it
  // under without one.
  if (id.empty()) throw ArgumentError("", "a queued create needs a client id");
  Write write =
      makeWrite(std::move(body), "POST", "create", std::move(localData), std::move(path), id, std::move(scope));
  write.key = std::move(key);
  // Starts from an empty object, so fields of an earlier row with the same id do not survive the
  // create.
  write.replace = true;
  co_return co_await queue(std::move(write));
}

fw::Task<QueuedWrite> LocalWriter::update(fw::Json changes, std::string path, std::string id, std::string scope) const {
  // The same fields serve as request body and as patch; the copy is made first because `changes`
  // is moved away in the call below.
  fw::Json patch = changes;
  return queue(makeWrite(std::move(changes), "PATCH", "update", std::move(patch), std::move(path), std::move(id),
                         std::move(scope)));
}

fw::Task<QueuedWrite> LocalWriter::remove(std::string path, std::string id, std::string scope) const {
  // The null body is stored as no body, and the null patch is never read, since enqueue_ builds a
  // deleted row from its old data.
  return queue(makeWrite(nullptr, "DELETE", "delete", nullptr, std::move(path), std::move(id), std::move(scope)));
}

// Body and patch are separate because the request need not look like the row: the body is sent,
// the patch is merged locally. A null patch changes no field but still marks the row pending.
fw::Task<QueuedWrite> LocalWriter::action(fw::Json body, fw::Json patch, std::string path, std::string id,
                                          std::string scope, std::string method) const {
  return queue(makeWrite(std::move(body), std::move(method), "action", std::move(patch), std::move(path), std::move(id),
                         std::move(scope)));
}

fw::Task<QueuedWrite> LocalWriter::replaceAction(fw::Json body, fw::Json patch, std::string path, std::string id,
                                                 std::string scope, std::string method) const {
  Write write = makeWrite(std::move(body), std::move(method), "action", std::move(patch), std::move(path),
                          std::move(id), std::move(scope));
  return db_->transaction([this, write = std::move(write)](fw::Connection& c) {
    // The older entries go in the same transaction that adds the new one, so if queuing fails they
    // are still there.
    for (const OutboxEntry& entry : OutboxTable::ofRow(c, write.scope, write.id)) OutboxTable::remove(c, entry.seq);
    return enqueue_(c, write);
  });
}

fw::Task<QueuedWrite> LocalWriter::onHeldRow(std::string op, std::string method, fw::Json body, fw::Json patch,
                                             std::string path, std::string id, std::string scope) const {
  Write write = makeWrite(std::move(body), std::move(method), std::move(op), std::move(patch), std::move(path),
                          std::move(id), std::move(scope));
  // The flag is tested in enqueue_, inside the transaction, so the row cannot disappear between
  // the test and the write.
  write.heldRowOnly = true;
  return queue(std::move(write));
}

fw::Task<QueuedWrite> LocalWriter::requeue(std::optional<std::int64_t> baseVersion, fw::Json body, bool isCreate,
                                           std::string method, std::string path, std::string id,
                                           std::string scope) const {
  return db_->transaction([this, baseVersion, body = std::move(body), isCreate, method = std::move(method),
                           path = std::move(path), id = std::move(id), scope = std::move(scope)](fw::Connection& c) {
    return requeueOn(c, baseVersion, body, isCreate, method, path, id, scope);
  });
}

// Opens no transaction. The caller must hold one on this connection, or a failure could leave the
// row changed without its entry.
QueuedWrite LocalWriter::requeueOn(fw::Connection& connection, std::optional<std::int64_t> baseVersion,
                                   const fw::Json& body, bool isCreate, const std::string& method,
                                   const std::string& path, const std::string& id, const std::string& scope) const {
  // isCreate outranks the method. A POST that is not a create is queued as "update" but still sent
  // as POST, and as an update it can get the client_wins policy.
  const std::string op = isCreate ? "create" : method == "DELETE" ? "delete" : "update";
  // The body is both the request and the patch; even a create is merged over the row.
  Write write = makeWrite(body, method, op, body, path, id, scope);
  write.baseVersionOverride = baseVersion;
  return enqueue_(connection, write);
}

fw::Task<std::int64_t> LocalWriter::pendingCount() const {
  // Counts entries, not rows: two queued writes of one row count as two.
  return db_->run([](fw::Connection& c) { return c.scalar("SELECT COUNT(*) AS n FROM outbox").asInt(); });
}

fw::Task<QueuedWrite> LocalWriter::queue(Write write) const {
  return db_->transaction([this, write = std::move(write)](fw::Connection& c) { return enqueue_(c, write); });
}

QueuedWrite LocalWriter::enqueue_(fw::Connection& connection, const Write& write) const {
  const std::string key = write.key ? *write.key : newUuidV4();
  const std::int64_t now = now_();
  // Read before the row is overwritten, because the previous data and the base version both come
  // from this state.
  const std::optional<LocalRow> current = RowTables::localRow(connection, write.scope, write.id);
  // Nothing has been written yet, so the caller gets an empty result and both tables stay as they
  // were.
  if (write.heldRowOnly && (!current || current->deletedAt)) return QueuedWrite{};
  const std::optional<fw::Json> prev =
      current ? std::optional<fw::Json>(RowTables::stripView(current->data)) : std::nullopt;

  std::optional<fw::Json> row;
  if (write.op == "delete") {
    // A deleted row keeps its last data; when no row was held, only the id is stored. The returned
    // row stays empty.
    const fw::Json tombstone = prev ? *prev : fw::Json{{"id", write.id}};
    RowTables::putLocalRow(connection, write.scope, write.id, tombstone, true, "pending", now);
  } else {
    const fw::Json patch = write.localData.is_null() ? fw::Json::object() : RowTables::stripView(write.localData);
    // Merges top-level members: {"x":1,"y":2} with patch {"y":3} gives {"x":1,"y":3}, while a
    // replacing write keeps only {"y":3}. A nested object is replaced whole. The id is set last,
    // so a patch cannot change it.
    fw::Json data = write.replace || !prev ? fw::Json::object() : *prev;
    for (const auto& [name, value] : patch.items()) data[name] = value;
    data["id"] = write.id;
    RowTables::putLocalRow(connection, write.scope, write.id, data, false, "pending", now);
    row = std::move(data);
  }

  // Judged by the request body, not by the local patch, so the fields that are sent decide.
  const std::string policy(policyFor(write.scope, write.op, write.body).text());
  OutboxCompanion entry =
      OutboxCompanion::insert(key, write.scope, write.id, write.op, write.method, write.path, policy, now);
  entry.body = write.body.is_null() ? std::nullopt : std::optional<std::string>(write.body.dump());
  // With override 7 and a held version of 5, the entry gets 7; without the override, 5. A missing
  // row or version 0 gives an explicit none.
  if (write.baseVersionOverride)
    entry.baseVersion = write.baseVersionOverride;
  else if (current && current->version != 0)
    entry.baseVersion = std::optional<std::int64_t>(current->version);
  else
    entry.baseVersion = std::optional<std::int64_t>();
  // None records that no local row existed before this write.
  entry.prevData = prev ? std::optional<std::string>(prev->dump()) : std::nullopt;
  entry.insertInto(connection);
  return QueuedWrite{std::move(row)};
}

}  // namespace app
