#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "db/db_error.h"
#include "db/db_value.h"
#include "db/fields.h"
#include "db/params.h"
#include "db/row.h"

struct sqlite3;

namespace fw {

class Statement;
class StatementCache;

// One SQLite connection with the synchronous API. A connection is used by one thread
// at a time: the database's worker for the connection of a Database, or whoever opened
// it (the preparation of a file opens its own, on the worker). Every statement is
// prepared once and kept in a small cache keyed by its SQL text; values are bound.
class Connection {
 public:
  enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

  // A closed connection; open() gives an open one.
  Connection();
  // Opens (and, by default, creates) the file. Throws DbError naming the path.
  static Connection open(const std::string& path, OpenMode mode = OpenMode::ReadWriteCreate);
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Finalizes the cached statements and closes; a closed connection stays closed.
  void close();

  // Runs one statement to its end; the number of rows it inserted, updated or deleted
  // (0 for a query or a schema statement).
  int execute(std::string_view sql, const Params& params = {});
  std::vector<Row> query(std::string_view sql, const Params& params = {});
  // The first row, or none.
  std::optional<Row> queryOne(std::string_view sql, const Params& params = {});
  // The first column of the first row; a DbError when there is no row.
  DbValue scalar(std::string_view sql, const Params& params = {});
  // Several statements separated by semicolons, with no parameters (schema scripts).
  void executeScript(std::string_view sql);

  // Writes the given fields; an optional clause follows the values ("ON CONFLICT(id) DO
  // UPDATE SET ..."). Returns the new row id.
  std::int64_t insert(std::string_view table, const Fields& fields, std::string_view clause = {});
  // Updates the given fields of the rows that `where` selects (its parameters use "?" or
  // names, never "?N"). Returns the number of rows changed; nothing runs for no fields.
  int update(std::string_view table, const Fields& fields, std::string_view where, const Params& whereParams = {});

  // Runs `fn` inside "BEGIN EXCLUSIVE" ... "COMMIT", or, called inside a transaction
  // already open, inside a savepoint that joins it. An exception rolls the unit back and
  // is rethrown.
  template <class F>
  auto transaction(F&& fn) -> std::invoke_result_t<F&, Connection&>;
  bool inTransaction() const;

  // A deterministic SQL function of this connection, callable by `name` with exactly
  // `argumentCount` arguments from every statement prepared afterwards; a later definition
  // of the same name and count replaces it. `fn` gets the arguments as values and gives
  // the result; an exception it throws fails the statement with DbError and its text.
  using SqlFunction = std::function<DbValue(const std::vector<DbValue>& arguments)>;
  void defineFunction(const std::string& name, int argumentCount, SqlFunction fn);

  std::int64_t lastInsertRowId() const;
  std::int64_t userVersion();
  void setUserVersion(std::int64_t version);

  // "name" with inner double quotes doubled, for a table or column name in SQL.
  static std::string quoteIdentifier(std::string_view name);
  // 'text' with inner single quotes doubled, for the few statements that take no bound
  // value (PRAGMA key, VACUUM INTO on older SQLite).
  static std::string quoteLiteral(std::string_view text);
  // SQLite's directory for temporary files, for the whole process. Set it before the
  // first connection opens.
  static void setTemporaryDirectory(const std::string& directory);

  // Called after each statement of this connection has run to its end, with its SQL (a
  // key statement shows only its kind). A test stops or kills the process here to stand
  // for a crash between two statements of a transaction.
  void setAfterStatementHookForTesting(std::function<void(std::string_view sql)> hook) {
    afterStatement_ = std::move(hook);
  }

 private:
  struct Unit {
    bool outermost = false;
    std::string savepoint;
  };

  explicit Connection(sqlite3* db, std::string path);
  sqlite3* handle() const;
  // Runs one statement to its end; the number of rows it changed.
  int run(std::string_view sql, const Params& params, const Params* trailing,
          const std::function<void(Statement&)>& onRow);
  Unit beginUnit();
  void commitUnit(const Unit& unit);
  void rollbackUnit(const Unit& unit) noexcept;

  sqlite3* db_ = nullptr;
  std::string path_;
  std::unique_ptr<StatementCache> cache_;
  std::function<void(std::string_view)> afterStatement_;
  std::uint64_t savepoints_ = 0;
};

template <class F>
auto Connection::transaction(F&& fn) -> std::invoke_result_t<F&, Connection&> {
  using R = std::invoke_result_t<F&, Connection&>;
  const Unit unit = beginUnit();
  try {
    if constexpr (std::is_void_v<R>) {
      fn(*this);
      commitUnit(unit);
    } else {
      R result = fn(*this);
      commitUnit(unit);
      return result;
    }
  } catch (...) {
    rollbackUnit(unit);
    throw;
  }
}

}  // namespace fw
