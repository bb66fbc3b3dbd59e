#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/db_value.h"
#include "db/params.h"
#include "db/slot.h"

namespace fw {

// The columns that one insert or update writes, in the order given. A column that is not
// in the set is absent: an insert leaves it to its default, an update leaves it as it is.
// A column set to NULL is written as NULL. Column and table names are quoted as
// identifiers; the values are bound.
class Fields {
 public:
  using Entry = std::pair<std::string, DbValue>;

  Fields() = default;
  Fields(std::initializer_list<Entry> entries);

  // Sets a column (again: the value is replaced and the column keeps its place).
  Fields& set(std::string column, DbValue value);
  Fields& setNull(std::string column) { return set(std::move(column), DbValue()); }
  // Sets the column only when the slot is present.
  template <class T>
  Fields& put(std::string column, const Slot<T>& slot) {
    if (slot.present()) set(std::move(column), DbValue(slot.value()));
    return *this;
  }
  bool erase(std::string_view column);

  bool has(std::string_view column) const { return find(column) != nullptr; }
  // The value of a present column, or nullptr when it is absent.
  const DbValue* find(std::string_view column) const;
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<std::string> columns() const;

  // "INSERT INTO "t" ("a", "b") VALUES (?1, ?2)", or "... DEFAULT VALUES" when empty.
  std::string insertSql(std::string_view table) const;
  // ""a" = ?1, "b" = ?2"; the parameters of a WHERE clause that follows continue at ?3.
  std::string assignmentsSql() const;
  // The values, as positional parameters in column order.
  Params params() const;

  bool operator==(const Fields&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace fw
