/*
 * Keeps column/value pairs in a vector and turns them into SQL text and bound values. insertSql,
 * assignmentsSql and params walk that vector in the same order, so placeholder ?n belongs to the
 * n-th value. The set must therefore stay unchanged between building the text and taking the
 * params. Names are compared exactly, case included.
 */
#include "db/fields.h"

#include <stdexcept>

#include "db/connection.h"

namespace fw {

Fields::Fields(std::initializer_list<Entry> entries) {
  // Going through set() makes a repeated column collapse: a=1, b=2, a=3 ends as a=3, b=2.
  for (const auto& [column, value] : entries) set(column, value);
}

Fields& Fields::set(std::string column, DbValue value) {
  if (column.empty()) throw std::logic_error("empty column name");
  for (auto& entry : entries_) {
    if (entry.first == column) {
      entry.second = std::move(value);
      return *this;
    }
  }
  entries_.emplace_back(std::move(column), std::move(value));
  return *this;
}

bool Fields::erase(std::string_view column) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == column) {
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

const DbValue* Fields::find(std::string_view column) const {
  for (const auto& entry : entries_)
    if (entry.first == column) return &entry.second;
  return nullptr;
}

std::vector<std::string> Fields::columns() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& entry : entries_) names.push_back(entry.first);
  return names;
}

std::string Fields::insertSql(std::string_view table) const {
  std::string sql = "INSERT INTO " + Connection::quoteIdentifier(table);
  // SQL has no form with empty column and value lists, so a row made only of defaults needs its
  // own syntax.
  if (entries_.empty()) return sql + " DEFAULT VALUES";
  std::string names;
  std::string slots;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) {
      names += ", ";
      slots += ", ";
    }
    names += Connection::quoteIdentifier(entries_[i].first);
    slots += "?" + std::to_string(i + 1);
  }
  return sql + " (" + names + ") VALUES (" + slots + ")";
}

std::string Fields::assignmentsSql() const {
  std::string sql;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += Connection::quoteIdentifier(entries_[i].first) + " = ?" + std::to_string(i + 1);
  }
  // An empty set gives an empty string, which cannot follow SET; callers check empty() first.
  return sql;
}

Params Fields::params() const {
  std::vector<DbValue> values;
  values.reserve(entries_.size());
  for (const auto& entry : entries_) values.push_back(entry.second);
  return Params(std::move(values));
}

}  // namespace fw
