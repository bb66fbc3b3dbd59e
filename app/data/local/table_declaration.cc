/*
 * Turns a compiled-in table declaration into its CREATE TABLE statement and finds a declared
 * column by name.
 */
#include "data/local/table_declaration.h"

#include "db/connection.h"

namespace app {

std::string TableDeclaration::createSql() const {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + fw::Connection::quoteIdentifier(name) + " (";
  bool first = true;
  for (const auto& c : columns) {
    if (!first) sql += ", ";
    first = false;
    sql += fw::Connection::quoteIdentifier(c.name);
    sql += ' ';
    sql += c.type;
    sql += c.nullable ? " NULL" : " NOT NULL";
    // Names are quoted, but type, default and constraint go in as raw SQL, so a text default must
    // bring its own quotes.
    if (!c.defaultValue.empty()) {
      sql += " DEFAULT ";
      sql += c.defaultValue;
    }
    if (!c.constraint.empty()) {
      sql += ' ';
      sql += c.constraint;
    }
  }
  if (!primaryKey.empty()) sql += ", PRIMARY KEY (" + fw::Connection::quoteIdentifier(primaryKey) + ")";
  return sql + ")";
}

const ColumnDeclaration* TableDeclaration::column(std::string_view columnName) const {
  // The result points into the declared span, not to a copy.
  for (const auto& c : columns)
    if (c.name == columnName) return &c;
  return nullptr;
}

}  // namespace app
