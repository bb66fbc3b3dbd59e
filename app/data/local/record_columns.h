#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <json/json.h>
#include <nlohmann/json.hpp>

#include "data/local/record_text.h"
#include "db/row.h"

namespace app {

// The column table of a store record, in column order: the one list of its fields that
// reading a row, hashing, printing and the JSON form all walk.
template <class Record>
class RecordColumns {
 public:
  using Member = std::variant<std::string Record::*, std::optional<std::string> Record::*, std::int64_t Record::*,
                              std::optional<std::int64_t> Record::*, bool Record::*>;

  // The record described as "ClassName(column column ...)", its column names separated by
  // spaces, and the members that hold those columns in the same order. The JSON and text
  // forms name a column in lower camel case ("row_id" as "rowId"). A description that
  // does not name one column for each member is std::logic_error.
  template <class... Members>
  RecordColumns(std::string_view description, Members... members) {
    const auto open = description.find('(');
    if (open == std::string_view::npos || !description.ends_with(')'))
      throw std::logic_error("not a record description: " + std::string(description));
    className_ = description.substr(0, open);
    std::string_view names = description.substr(open + 1, description.size() - open - 2);
    const Member all[] = {Member(members)...};
    for (const Member& member : all) {
      const std::string_view column = nextName(names);
      if (column.empty()) throw std::logic_error(std::string(className_) + ": fewer column names than members");
      columns_.push_back({column, camelCase(column), member});
    }
    if (!nextName(names).empty()) throw std::logic_error(std::string(className_) + ": more column names than members");
  }

  // Reads each column by name ("prefix.column" under a prefix); a NULL in a column that
  // cannot hold one is an error.
  Record fromRow(const fw::Row& row, std::string_view prefix = {}) const {
    Record record;
    for (const auto& c : columns_) {
      const std::string name = qualifiedColumn(prefix, c.column);
      std::visit([&](auto member) { readInto(row, name, record.*member); }, c.member);
    }
    return record;
  }

  std::size_t hash(const Record& record) const {
    std::size_t seed = 0;
    for (const auto& c : columns_) std::visit([&](auto member) { hashInto(seed, record.*member); }, c.member);
    return seed;
  }

  std::string toString(const Record& record) const {
    RecordText text(className_);
    for (const auto& c : columns_) std::visit([&](auto member) { text.field(c.name, record.*member); }, c.member);
    return text.str();
  }

  // Keys in lower camel case, in column order; an absent value as null.
  fw::Json toJson(const Record& record) const {
    fw::Json json = fw::Json::object();
    for (const auto& c : columns_) std::visit([&](auto member) { json[c.name] = jsonOf(record.*member); }, c.member);
    return json;
  }

 private:
  static void readInto(const fw::Row& row, std::string_view name, std::string& value) { value = row.getText(name); }
  static void readInto(const fw::Row& row, std::string_view name, std::optional<std::string>& value) {
    value = row.getOptionalText(name);
  }
  static void readInto(const fw::Row& row, std::string_view name, std::int64_t& value) { value = row.getInt(name); }
  static void readInto(const fw::Row& row, std::string_view name, std::optional<std::int64_t>& value) {
    value = row.getOptionalInt(name);
  }
  static void readInto(const fw::Row& row, std::string_view name, bool& value) { value = row.getBool(name); }

  template <class T>
  static fw::Json jsonOf(const T& value) {
    return fw::Json(value);
  }
  template <class T>
  static fw::Json jsonOf(const std::optional<T>& value) {
    return orNull(value);
  }

  struct Named {
    std::string_view column;
    std::string name;
    Member member;
  };

  // The next space-separated name of the list, taken off its front; empty at its end.
  static std::string_view nextName(std::string_view& names) {
    const auto start = names.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    names.remove_prefix(start);
    const auto end = std::min(names.find(' '), names.size());
    const std::string_view name = names.substr(0, end);
    names.remove_prefix(end);
    return name;
  }

  static std::string camelCase(std::string_view column) {
    std::string name;
    bool upper = false;
    for (char ch : column) {
      if (ch == '_') {
        upper = true;
        continue;
      }
      name += upper && ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
      upper = false;
    }
    return name;
  }

  std::string_view className_;
  std::vector<Named> columns_;
};

}  // namespace app
