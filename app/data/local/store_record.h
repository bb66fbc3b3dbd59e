#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "data/local/record_columns.h"

namespace app {

// What a store record gets from its column table (Record::kColumns): reading a row, a
// hash and a text form for tests, and its JSON form.
template <class Record>
struct StoreRecord {
  // Lets a record's column table name its members briefly, as &Rec::member.
  using Rec = Record;

  // Reads each column by name ("prefix.column" under a prefix); a NULL in a column that
  // cannot hold one is an error.
  static Record fromRow(const fw::Row& row, std::string_view prefix = {}) {
    return Record::kColumns.fromRow(row, prefix);
  }
  std::size_t hash() const { return Record::kColumns.hash(self()); }
  std::string toString() const { return Record::kColumns.toString(self()); }
  // Keys in lower camel case, in column order; an absent value as null.
  fw::Json toJson() const { return Record::kColumns.toJson(self()); }

  bool operator==(const StoreRecord&) const = default;

 private:
  const Record& self() const { return static_cast<const Record&>(*this); }
};

}  // namespace app
