#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_error.h"
#include "db/params.h"
#include "db/row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

// One prepared statement of a connection. Used by Connection only; callers work with
// SQL text and Params.
class Statement {
 public:
  // Prepares the single statement in `sql`; SQL holding a second statement is refused
  // (several statements go through Connection::executeScript, which binds nothing).
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int parameterCount() const;
  // Binds every parameter: `leading` positionally from ?1, then `trailing` positionally
  // after it or by name. Throws DbError (a range error) when a parameter would stay
  // unbound, one is bound twice, a name is unknown, or values are left over.
  void bind(const Params& leading, const Params* trailing = nullptr);
  // Advances; true while a row is ready.
  bool step();
  Row row();
  // Ready to run again, with every binding released.
  void reset();

  // The kind of a statement that carries key material ("PRAGMA key", "PRAGMA rekey",
  // "ATTACH"), or none. Such statements are never cached, logged or quoted in errors.
  static std::optional<std::string> sensitiveLabel(std::string_view sql);
  // The error of the connection's last call, worded without the SQL of a sensitive one.
  static DbError lastError(sqlite3* db, int rc, std::string_view sql);

 private:
  void bindValue(int index, const DbValue& value);
  int bindFrom(const Params& params, int next, std::vector<bool>& bound);

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
  std::shared_ptr<const Row::Columns> columns_;
};

}  // namespace fw
