#pragma once

#include <span>
#include <string>
#include <string_view>

namespace app {

// One column of a declared store table: name, SQL type ("TEXT" or "INTEGER"), whether it
// may hold NULL, its default (SQL text, empty for none) and a constraint (SQL text, empty
// for none), written in that order.
struct ColumnDeclaration {
  std::string_view name;
  std::string_view type;
  bool nullable = false;
  std::string_view defaultValue;
  std::string_view constraint;
};

// A store table declared by the schema: its columns in order and, for a table keyed by a
// text column, that key written after the columns. Every value is a compiled-in constant.
struct TableDeclaration {
  std::string_view name;
  std::span<const ColumnDeclaration> columns;
  // The column of a primary key declared after the columns; empty when the key is a
  // column constraint (an AUTOINCREMENT key).
  std::string_view primaryKey;

  // "CREATE TABLE IF NOT EXISTS "name" (...)", columns in order.
  std::string createSql() const;
  // The column of that name, or nullptr.
  const ColumnDeclaration* column(std::string_view columnName) const;
};

}  // namespace app
