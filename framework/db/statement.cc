/*
 * Wraps one SQLite prepared statement. The constructor compiles the text, bind fills the
 * parameters, step advances, row copies the current row out, and reset prepares for another run.
 * Text and non-empty blobs are bound without a copy, so the Params given to bind must stay alive
 * and unchanged until reset. SQLite failures are worded by lastError, which asks sensitiveLabel
 * whether the message may be used.
 */
#include "db/statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "db/db_error.h"

namespace fw {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned char because tolower is undefined for negative values, which plain
  // char can give for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Skips blanks and SQL comments from `pos`.
std::size_t skipBlank(std::string_view sql, std::size_t pos) {
  // Each pass removes one blank or one comment, so any mix of them is consumed. An unterminated
  // comment runs to the end of the text.
  while (pos < sql.size()) {
    const unsigned char c = sql[pos];
    if (std::isspace(c)) {
      ++pos;
    } else if (sql.substr(pos, 2) == "--") {
      const auto end = sql.find('\n', pos);
      pos = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (sql.substr(pos, 2) == "/*") {
      const auto end = sql.find("*/", pos + 2);
      pos = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
      break;
    }
  }
  return pos;
}

// The bare or quoted identifier at `pos`, lower-cased; `pos` moves past it.
std::string identifierAt(std::string_view sql, std::size_t& pos) {
  pos = skipBlank(sql, pos);
  if (pos >= sql.size()) return {};
  const char open = sql[pos];
  if (open == '"' || open == '`' || open == '[') {
    const char close = open == '[' ? ']' : open;
    const auto end = sql.find(close, pos + 1);
    // An unclosed quote yields an empty name and leaves pos on the quote.
    if (end == std::string_view::npos) return {};
    std::string name = lower(sql.substr(pos + 1, end - pos - 1));
    pos = end + 1;
    return name;
  }
  const std::size_t start = pos;
  while (pos < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[pos])) || sql[pos] == '_')) ++pos;
  return lower(sql.substr(start, pos - start));
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<std::string> Statement::sensitiveLabel(std::string_view sql) {
  std::size_t pos = 0;
  const std::string verb = identifierAt(sql, pos);
  if (verb == "pragma") {
    std::string name = identifierAt(sql, pos);
    const std::size_t afterName = skipBlank(sql, pos);
    if (afterName < sql.size() && sql[afterName] == '.') {
      pos = afterName + 1;
      name = identifierAt(sql, pos);
    }
    // key, rekey, hexkey, hexrekey, textkey: every keying pragma ends in "key".
    if (endsWith(name, "key")) return "PRAGMA " + name;
    return std::nullopt;
  }
  // The whole text is searched, so a file name containing "key" is enough to label an ATTACH.
  if (verb == "attach" && lower(sql).find("key") != std::string::npos) return std::string("ATTACH");
  return std::nullopt;
}

DbError Statement::lastError(sqlite3* db, int rc, std::string_view sql) {
  // SQLite's own message can quote part of the statement, as in: near "x": syntax error. For a
  // labelled statement only the label and the code are reported.
  if (auto label = sensitiveLabel(sql)) return DbError(rc, *label + " failed");
  const char* message = db ? sqlite3_errmsg(db) : nullptr;
  // "not an error" is SQLite's text for success: the connection recorded nothing about this
  // failure, so the general text for rc is used.
  if (!message || std::string_view(message) == "not an error") message = sqlite3_errstr(rc);
  return DbError(rc, message);
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db), sql_(sql) {
  const char* tail = nullptr;
  // Compiles the member copy, because tail points into the buffer passed here and is measured
  // against sql_ below.
  int rc = sqlite3_prepare_v2(db_, sql_.data(), static_cast<int>(sql_.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) throw lastError(db_, rc, sql_);
  // Text made only of blanks or comments compiles with SQLITE_OK but gives no statement.
  if (!stmt_) throw DbError(DbError::kMisuse, "empty SQL statement");
  // Whatever follows must be blanks, comments or semicolons.
  const std::size_t used = static_cast<std::size_t>(tail - sql_.data());
  // "SELECT 1; -- done" passes, while "SELECT 1; SELECT 2" stops at the second S and throws.
  for (std::size_t pos = used; pos < sql_.size();) {
    pos = skipBlank(sql_, pos);
    if (pos < sql_.size() && sql_[pos] == ';') {
      ++pos;
    } else if (pos < sql_.size()) {
      // The destructor does not run when a constructor throws, so the statement is finalized by
      // hand.
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      throw DbError(DbError::kMisuse, "SQL text holds more than one statement");
    }
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// This is the highest parameter index, not the number of placeholders: a lone ?5 gives 5.
int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

void Statement::bindValue(int index, const DbValue& value) {
  int rc = SQLITE_OK;
  switch (value.type()) {
    case DbValue::Type::Null:
      rc = sqlite3_bind_null(stmt_, index);
      break;
    case DbValue::Type::Integer:
      rc = sqlite3_bind_int64(stmt_, index, value.asInt());
      break;
    case DbValue::Type::Real:
      rc = sqlite3_bind_double(stmt_, index, value.asDouble());
      break;
    case DbValue::Type::Text: {
      // Static: the values outlive the run, and reset() releases every binding.
      const std::string& text = value.asText();
      rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
      break;
    }
    case DbValue::Type::Blob: {
      const DbBlob& blob = value.asBlob();
      // A null data pointer would bind NULL: an empty blob stays a blob.
      rc = blob.empty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                        : sqlite3_bind_blob64(stmt_, index, blob.data(), blob.size(), SQLITE_STATIC);
      break;
    }
  }
  if (rc != SQLITE_OK) throw lastError(db_, rc, sql_);
}

// Binds one set and returns the next free positional index. For "SET a = ?1, b = ?2 WHERE id =
// :id", two leading values return 3; the trailing set then fills index 3 by position or by the
// name "id".
int Statement::bindFrom(const Params& params, int next, std::vector<bool>& bound) {
  const int count = parameterCount();
  auto mark = [&](int index, const std::string& what) {
    if (bound[index]) throw DbError(DbError::kRange, "parameter " + what + " is given twice");
    bound[index] = true;
  };
  for (const auto& value : params.positional()) {
    if (next > count)
      throw DbError(DbError::kRange, "statement takes " + std::to_string(count) + " parameters, more are given");
    mark(next, std::to_string(next));
    bindValue(next, value);
    ++next;
  }
  for (const auto& [name, value] : params.namedValues()) {
    int index = 0;
    if (name[0] == ':' || name[0] == '@' || name[0] == '$') {
      index = sqlite3_bind_parameter_index(stmt_, name.c_str());
    } else {
      // The first prefix that matches wins. If a statement has both :id and @id, a bare "id" fills
      // only :id, and bind reports @id as missing.
      for (const char* prefix : {":", "@", "$"}) {
        if ((index = sqlite3_bind_parameter_index(stmt_, (prefix + name).c_str())) != 0) break;
      }
    }
    if (index == 0) throw DbError(DbError::kRange, "statement has no parameter named " + name);
    mark(index, name);
    bindValue(index, value);
  }
  return next;
}

void Statement::bind(const Params& leading, const Params* trailing) {
  const int count = parameterCount();
  // SQLite numbers parameters from 1, so element 0 stays unused.
  std::vector<bool> bound(static_cast<std::size_t>(count) + 1, false);
  int next = bindFrom(leading, 1, bound);
  if (trailing) bindFrom(*trailing, next, bound);
  // SQLite would silently run an unbound parameter as NULL; here it becomes an error. A plain "?"
  // has no name and is reported by its number.
  for (int i = 1; i <= count; ++i) {
    if (!bound[i]) {
      const char* name = sqlite3_bind_parameter_name(stmt_, i);
      throw DbError(DbError::kRange, "parameter " + (name ? std::string(name) : std::to_string(i)) + " has no value");
    }
  }
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw lastError(db_, rc, sql_);
}

Row Statement::row() {
  const int count = sqlite3_column_count(stmt_);
  // The names are built at the first row of a run and shared by its later rows.
  if (!columns_) {
    auto names = std::make_shared<Row::Columns>();
    names->reserve(count);
    for (int i = 0; i < count; ++i) {
      const char* name = sqlite3_column_name(stmt_, i);
      names->emplace_back(name ? name : "");
    }
    columns_ = std::move(names);
  }
  std::vector<DbValue> values;
  values.reserve(count);
  for (int i = 0; i < count; ++i) {
    // Each value is read in its own storage class, so SQLite converts nothing.
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_INTEGER:
        values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i)));
        break;
      case SQLITE_FLOAT:
        values.emplace_back(sqlite3_column_double(stmt_, i));
        break;
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        // Copied because SQLite's pointer is valid only until the next step or reset. The explicit
        // length keeps embedded NUL bytes.
        values.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))));
        break;
      }
      case SQLITE_BLOB: {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i));
        // SQLite returns a null pointer for a zero-length blob; it stays an empty blob and does
        // not turn into NULL.
        values.emplace_back(data ? DbBlob(data, data + size) : DbBlob());
        break;
      }
      default:
        values.emplace_back();
        break;
    }
  }
  return Row(columns_, std::move(values));
}

void Statement::reset() {
  // The error of a failed run was already reported by step(); reset repeats it.
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps bindings, which would leave pointers to the caller's values behind.
  sqlite3_clear_bindings(stmt_);
  // A later run may see a changed schema, so the names are read afresh; rows already handed out
  // keep the old list alive.
  columns_.reset();
}

}  // namespace fw
