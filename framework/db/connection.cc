#include "db/connection.h"

#include <sqlite3.h>

#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "db/statement.h"
#include "db/statement_cache.h"

namespace fw {

namespace {

constexpr std::size_t kCachedStatements = 64;

int openFlags(Connection::OpenMode mode) {
  // One thread at a time uses a connection, so SQLite's own per-connection mutex is
  // not needed.
  const int shared = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case Connection::OpenMode::ReadWriteCreate:
      return shared | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case Connection::OpenMode::ReadWrite:
      return shared | SQLITE_OPEN_READWRITE;
    case Connection::OpenMode::ReadOnly:
      return shared | SQLITE_OPEN_READONLY;
  }
  return shared | SQLITE_OPEN_READWRITE;
}

DbValue valueOf(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return DbValue(static_cast<std::int64_t>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
      return DbValue(sqlite3_value_double(value));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return DbValue(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value))));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
      const auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
      return DbValue(data ? DbBlob(data, data + size) : DbBlob());
    }
    default:
      return DbValue();
  }
}

void giveResult(sqlite3_context* context, const DbValue& result) {
  switch (result.type()) {
    case DbValue::Type::Null:
      sqlite3_result_null(context);
      break;
    case DbValue::Type::Integer:
      sqlite3_result_int64(context, result.asInt());
      break;
    case DbValue::Type::Real:
      sqlite3_result_double(context, result.asDouble());
      break;
    case DbValue::Type::Text: {
      const std::string& text = result.asText();
      sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case DbValue::Type::Blob: {
      const DbBlob& blob = result.asBlob();
      if (blob.empty())
        sqlite3_result_zeroblob(context, 0);
      else
        sqlite3_result_blob64(context, blob.data(), blob.size(), SQLITE_TRANSIENT);
      break;
    }
  }
}

// SQLite calls this from inside a step: nothing may be thrown through it.
void callFunction(sqlite3_context* context, int count, sqlite3_value** values) {
  const auto* fn = static_cast<const Connection::SqlFunction*>(sqlite3_user_data(context));
  try {
    std::vector<DbValue> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(valueOf(values[i]));
    giveResult(context, (*fn)(arguments));
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(context, "SQL function failed", -1);
  }
}

void dropFunction(void* fn) { delete static_cast<Connection::SqlFunction*>(fn); }

}  // namespace

Connection::Connection() = default;

Connection::Connection(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), cache_(std::make_unique<StatementCache>(kCachedStatements)) {}

Connection Connection::open(const std::string& path, OpenMode mode) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, openFlags(mode), nullptr);
  if (rc != SQLITE_OK) {
    const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close_v2(db);
    throw DbError(code, "cannot open database " + path + ": " + reason);
  }
  sqlite3_extended_result_codes(db, 1);
  return Connection(db, path);
}

Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      path_(std::move(other.path_)),
      cache_(std::move(other.cache_)),
      afterStatement_(std::move(other.afterStatement_)),
      savepoints_(other.savepoints_) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    if (cache_) cache_->clear();
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
    cache_ = std::move(other.cache_);
    afterStatement_ = std::move(other.afterStatement_);
    savepoints_ = other.savepoints_;
  }
  return *this;
}

Connection::~Connection() {
  if (cache_) cache_->clear();
  // close_v2: a statement somebody still holds would otherwise keep the file open.
  sqlite3_close_v2(db_);
}

void Connection::close() {
  if (!db_) return;
  cache_->clear();
  sqlite3* db = std::exchange(db_, nullptr);
  const int rc = sqlite3_close(db);
  if (rc != SQLITE_OK) {
    DbError error(rc, "closing database " + path_ + ": " + sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    throw error;
  }
}

sqlite3* Connection::handle() const {
  if (!db_) throw DbError(DbError::kMisuse, "database connection is closed");
  return db_;
}

int Connection::run(std::string_view sql, const Params& params, const Params* trailing,
                    const std::function<void(Statement&)>& onRow) {
  sqlite3* db = handle();
  // sqlite3_changes() keeps the count of the last INSERT, UPDATE or DELETE: a statement
  // that changed nothing (a query, a schema change) must not report that one.
  const auto totalBefore = sqlite3_total_changes64(db);
  const auto label = Statement::sensitiveLabel(sql);
  // Key statements are never kept: the cache would hold the key as long as it lives.
  std::unique_ptr<Statement> statement = label ? nullptr : cache_->take(sql);
  if (!statement) statement = std::make_unique<Statement>(db, sql);
  try {
    statement->bind(params, trailing);
    while (statement->step())
      if (onRow) onRow(*statement);
  } catch (...) {
    statement->reset();
    if (!label) cache_->give(sql, std::move(statement));
    throw;
  }
  statement->reset();
  if (!label) cache_->give(sql, std::move(statement));
  const int changed = sqlite3_total_changes64(db) == totalBefore ? 0 : sqlite3_changes(db);
  if (afterStatement_) afterStatement_(label ? std::string_view(*label) : sql);
  return changed;
}

int Connection::execute(std::string_view sql, const Params& params) { return run(sql, params, nullptr, {}); }

std::vector<Row> Connection::query(std::string_view sql, const Params& params) {
  std::vector<Row> rows;
  run(sql, params, nullptr, [&rows](Statement& s) { rows.push_back(s.row()); });
  return rows;
}

std::optional<Row> Connection::queryOne(std::string_view sql, const Params& params) {
  std::optional<Row> first;
  run(sql, params, nullptr, [&first](Statement& s) {
    if (!first) first.emplace(s.row());
  });
  return first;
}

DbValue Connection::scalar(std::string_view sql, const Params& params) {
  auto row = queryOne(sql, params);
  if (!row) throw DbError(DbError::kError, "query returned no row");
  if (row->size() == 0) throw DbError(DbError::kError, "query returned no column");
  return row->at(0);
}

void Connection::executeScript(std::string_view sql) {
  sqlite3* db = handle();
  const std::string text(sql);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message);
  const std::string reason = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  if (rc != SQLITE_OK) {
    if (auto label = Statement::sensitiveLabel(sql)) throw DbError(sqlite3_extended_errcode(db), *label + " failed");
    throw DbError(sqlite3_extended_errcode(db), reason);
  }
  if (afterStatement_) {
    const auto label = Statement::sensitiveLabel(sql);
    afterStatement_(label ? std::string_view(*label) : sql);
  }
}

std::int64_t Connection::insert(std::string_view table, const Fields& fields, std::string_view clause) {
  std::string sql = fields.insertSql(table);
  if (!clause.empty()) sql += " " + std::string(clause);
  run(sql, fields.params(), nullptr, {});
  return sqlite3_last_insert_rowid(db_);
}

int Connection::update(std::string_view table, const Fields& fields, std::string_view where,
                       const Params& whereParams) {
  if (fields.empty()) return 0;
  std::string sql = "UPDATE " + quoteIdentifier(table) + " SET " + fields.assignmentsSql();
  if (!where.empty()) sql += " WHERE " + std::string(where);
  return run(sql, fields.params(), &whereParams, {});
}

void Connection::defineFunction(const std::string& name, int argumentCount, SqlFunction fn) {
  sqlite3* db = handle();
  auto owned = std::make_unique<SqlFunction>(std::move(fn));
  // SQLite owns the function from here on, also when the definition fails: it calls
  // dropFunction then, and when the function is replaced or the connection closes.
  const int rc = sqlite3_create_function_v2(db, name.c_str(), argumentCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                            owned.release(), &callFunction, nullptr, nullptr, &dropFunction);
  if (rc != SQLITE_OK) throw DbError(sqlite3_extended_errcode(db), "cannot define SQL function " + name);
}

bool Connection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

std::int64_t Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(handle()); }

std::int64_t Connection::userVersion() { return scalar("PRAGMA user_version").asInt(); }

void Connection::setUserVersion(std::int64_t version) {
  // A pragma takes no bound value; the number is ours, not the caller's text.
  execute("PRAGMA user_version = " + std::to_string(version));
}

Connection::Unit Connection::beginUnit() {
  if (!inTransaction()) {
    execute("BEGIN EXCLUSIVE");
    return Unit{true, {}};
  }
  Unit unit{false, "fw_unit_" + std::to_string(++savepoints_)};
  execute("SAVEPOINT " + unit.savepoint);
  return unit;
}

void Connection::commitUnit(const Unit& unit) {
  if (unit.outermost)
    execute("COMMIT");
  else
    execute("RELEASE " + unit.savepoint);
}

void Connection::rollbackUnit(const Unit& unit) noexcept {
  try {
    if (unit.outermost) {
      // Some errors (a full disk, an interrupted statement) already ended the transaction.
      if (inTransaction()) execute("ROLLBACK");
    } else if (inTransaction()) {
      execute("ROLLBACK TO " + unit.savepoint);
      execute("RELEASE " + unit.savepoint);
    }
  } catch (...) {
    // The first failure is the one the caller gets.
  }
}

std::string Connection::quoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Connection::quoteLiteral(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

void Connection::setTemporaryDirectory(const std::string& directory) {
  static std::mutex guard;
  std::lock_guard lock(guard);
  char* copy = sqlite3_mprintf("%s", directory.c_str());
  if (!copy) throw DbError(SQLITE_NOMEM, "out of memory setting the temporary directory");
  sqlite3_free(sqlite3_temp_directory);
  sqlite3_temp_directory = copy;
}

}  // namespace fw
