/*
 * Turns each row and `sync_meta` operation into a closure over RowTables, queues it on the
 * database and returns the task that yields the result. Arguments arrive by value and are moved
 * into the closure, so a job owns its inputs and does not need the caller's strings to outlive the
 * call. No closure captures `this`; `db_` is a plain pointer, so the AppDatabase must still exist
 * whenever an operation is called. Two calls are two jobs: a read followed by a write through this
 * class is not one atomic step.
 */
#include "data/local/local_rows.h"

#include <utility>

#include "data/local/app_database.h"
#include "data/local/row_tables.h"

namespace app {

fw::Task<std::optional<std::string>> LocalRows::readMeta(std::string key) const {
  return db_->run([key = std::move(key)](fw::Connection& c) { return RowTables::readMeta(c, key); });
}

fw::Task<void> LocalRows::writeMeta(std::string key, std::string value) const {
  return db_->run(
      [key = std::move(key), value = std::move(value)](fw::Connection& c) { RowTables::writeMeta(c, key, value); });
}

fw::Task<void> LocalRows::deleteMeta(std::string key) const {
  return db_->run([key = std::move(key)](fw::Connection& c) { RowTables::deleteMeta(c, key); });
}

fw::Task<std::vector<LocalRow>> LocalRows::localRows(std::string scope, bool includeDeleted) const {
  // `includeDeleted` is captured by copy like the moved `scope`, so nothing in the closure refers
  // back to this call's parameters, which are gone once the task is returned.
  return db_->run([scope = std::move(scope), includeDeleted](fw::Connection& c) {
    return RowTables::localRows(c, scope, includeDeleted);
  });
}

fw::Task<std::optional<LocalRow>> LocalRows::localRow(std::string scope, std::string id) const {
  return db_->run(
      [scope = std::move(scope), id = std::move(id)](fw::Connection& c) { return RowTables::localRow(c, scope, id); });
}

fw::Task<bool> LocalRows::applyServerRow(std::string scope, fw::Json row, std::optional<std::int64_t> nowMs,
                                         bool overridePending) const {
  // The closure is not mutable, so RowTables sees the captured `row` as const and cannot move
  // parts out of it. An absent `nowMs` is handed on as absent; no clock is read here.
  return db_->run([scope = std::move(scope), row = std::move(row), nowMs, overridePending](fw::Connection& c) {
    return RowTables::applyServerRow(c, scope, row, nowMs, overridePending);
  });
}

// `origin` is stored as given. LocalRow::isPending treats every text except "server" as
// unacknowledged, so the default "pending" marks the row as a local change, while passing "server"
// would make it read as acknowledged.
fw::Task<void> LocalRows::putLocalRow(std::string scope, std::string id, fw::Json data, bool deleted,
                                      std::string origin) const {
  return db_->run(
      [scope = std::move(scope), id = std::move(id), data = std::move(data), deleted,
       origin = std::move(origin)](fw::Connection& c) { RowTables::putLocalRow(c, scope, id, data, deleted, origin); });
}

fw::Task<void> LocalRows::setRowOrigin(std::string scope, std::string id) const {
  return db_->run(
      [scope = std::move(scope), id = std::move(id)](fw::Connection& c) { RowTables::setRowOrigin(c, scope, id); });
}

fw::Task<void> LocalRows::removeRow(std::string scope, std::string id) const {
  return db_->run(
      [scope = std::move(scope), id = std::move(id)](fw::Connection& c) { RowTables::removeRow(c, scope, id); });
}

// Goes through `transaction` where the other operations use `run`, so that what the prune does to
// the scope takes effect as a whole or not at all.
fw::Task<std::int64_t> LocalRows::pruneScope(std::string scope, std::set<std::string> ids) const {
  return db_->transaction([scope = std::move(scope), ids = std::move(ids)](fw::Connection& c) {
    return RowTables::pruneScope(c, scope, ids);
  });
}

fw::Task<std::vector<fw::Json>> LocalRows::composedRows(std::string scope) const {
  return db_->run([scope = std::move(scope)](fw::Connection& c) { return RowTables::composedRows(c, scope); });
}

fw::Task<std::vector<fw::Json>> LocalRows::composedRows(std::string scope, RowQuery query) const {
  return db_->run([scope = std::move(scope), query = std::move(query)](fw::Connection& c) {
    return RowTables::composedRows(c, scope, query);
  });
}

// The rows come back with their text undecoded, which keeps JSON parsing out of this job;
// decodeRow can parse a text later.
fw::Task<std::vector<fw::Row>> LocalRows::dataTexts(std::string scope, RowQuery query) const {
  return db_->run([scope = std::move(scope), query = std::move(query)](fw::Connection& c) {
    return RowTables::dataTexts(c, scope, query);
  });
}

// The split is computed in a job of its own and returned as plain queries, so writes that run
// before the parts are read do not change how the scope was divided.
fw::Task<std::vector<RowQuery>> LocalRows::storageParts(std::string scope, std::vector<int> shares) const {
  return db_->run([scope = std::move(scope), shares = std::move(shares)](fw::Connection& c) {
    return RowTables::storageParts(c, scope, shares);
  });
}

fw::Task<std::int64_t> LocalRows::countRows(std::string scope, RowQuery query) const {
  return db_->run([scope = std::move(scope), query = std::move(query)](fw::Connection& c) {
    return RowTables::countRows(c, scope, query);
  });
}

fw::Task<std::map<std::string, std::int64_t>> LocalRows::countByMember(std::string scope, std::string member) const {
  return db_->run([scope = std::move(scope), member = std::move(member)](fw::Connection& c) {
    return RowTables::countByMember(c, scope, member);
  });
}

fw::Task<std::optional<fw::Json>> LocalRows::composedRow(std::string scope, std::string id) const {
  return db_->run([scope = std::move(scope), id = std::move(id)](fw::Connection& c) {
    return RowTables::composedRow(c, scope, id);
  });
}

fw::Task<std::set<std::string>> LocalRows::pendingRowIds(std::string scope) const {
  return db_->run([scope = std::move(scope)](fw::Connection& c) { return RowTables::pendingRowIds(c, scope); });
}

// Passes no query at all, which selects the RowTables overload for the whole scope rather than one
// with an empty RowQuery.
fw::Task<std::int64_t> LocalRows::countRows(std::string scope) const {
  return db_->run([scope = std::move(scope)](fw::Connection& c) { return RowTables::countRows(c, scope); });
}

// Needs no connection and queues no job, so it can be called directly, even from inside a running
// job or transaction.
fw::Json LocalRows::decodeRow(const std::optional<std::string>& text) { return RowTables::decodeRow(text); }

std::int64_t LocalRows::rowVersion(const fw::Json& row) { return RowTables::rowVersion(row); }

}  // namespace app
