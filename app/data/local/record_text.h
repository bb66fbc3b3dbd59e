#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <json/json.h>
#include <nlohmann/json.hpp>

#include "db/slot.h"

namespace app {

// The text form of a store record: "Name(field: value, field: value)", fields in column
// order, an absent value as null; a slot of an insert form that is not given shows as
// "absent".
class RecordText {
 public:
  explicit RecordText(std::string_view className) : text_(className) { text_ += '('; }

  RecordText& field(std::string_view name, std::string_view value) { return put(name, std::string(value)); }
  RecordText& field(std::string_view name, std::int64_t value) { return put(name, std::to_string(value)); }
  RecordText& field(std::string_view name, bool value) { return put(name, value ? "true" : "false"); }
  template <class T>
  RecordText& field(std::string_view name, const std::optional<T>& value) {
    if (!value) return put(name, "null");
    return field(name, *value);
  }
  template <class T>
  RecordText& slot(std::string_view name, const fw::Slot<T>& value) {
    if (!value.present()) return put(name, "absent");
    return field(name, value.value());
  }

  std::string str() const { return text_ + ')'; }

 private:
  RecordText& put(std::string_view name, const std::string& value) {
    if (!first_) text_ += ", ";
    first_ = false;
    text_ += name;
    text_ += ": ";
    text_ += value;
    return *this;
  }

  std::string text_;
  bool first_ = true;
};

// The name under which a result row holds a record's column: the column itself, or
// "prefix.column" when the query names the table under a prefix.
// A record's optional column as JSON: the value, or null.
template <class T>
fw::Json orNull(const std::optional<T>& value) {
  return value ? fw::Json(*value) : fw::Json(nullptr);
}

inline std::string qualifiedColumn(std::string_view prefix, std::string_view column) {
  if (prefix.empty()) return std::string(column);
  std::string name(prefix);
  name += '.';
  name += column;
  return name;
}

// Folds one more field into a record's hash, in column order.
template <class T>
void hashInto(std::size_t& seed, const T& value) {
  seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace app
