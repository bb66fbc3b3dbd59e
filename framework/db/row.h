#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_value.h"

namespace fw {

// One result row, read by column name. The getters are strict: a NULL read through a
// non-optional getter, a value of another type or an unknown column name is a DbError,
// so that a schema that drifted from the code fails loudly instead of reading zeros.
// A real column never reads as an integer; an integer reads as a real.
class Row {
 public:
  using Columns = std::vector<std::string>;

  Row(std::shared_ptr<const Columns> columns, std::vector<DbValue> values);

  std::size_t size() const { return values_.size(); }
  const std::string& columnName(std::size_t index) const { return (*columns_).at(index); }
  const Columns& columnNames() const { return *columns_; }
  bool hasColumn(std::string_view name) const;

  // The value of the first column of that name.
  const DbValue& value(std::string_view name) const;
  const DbValue& at(std::size_t index) const { return values_.at(index); }
  bool isNull(std::string_view name) const { return value(name).isNull(); }

  const std::string& getText(std::string_view name) const;
  std::int64_t getInt(std::string_view name) const;
  double getDouble(std::string_view name) const;
  const DbBlob& getBlob(std::string_view name) const;
  // A truth value stored as 0 or 1; any other integer is a mismatch.
  bool getBool(std::string_view name) const;

  // None for NULL; otherwise as the getters above.
  std::optional<std::string> getOptionalText(std::string_view name) const;
  std::optional<std::int64_t> getOptionalInt(std::string_view name) const;
  std::optional<double> getOptionalDouble(std::string_view name) const;
  std::optional<DbBlob> getOptionalBlob(std::string_view name) const;
  std::optional<bool> getOptionalBool(std::string_view name) const;

 private:
  const DbValue& nonNull(std::string_view name, DbValue::Type wanted) const;

  std::shared_ptr<const Columns> columns_;
  std::vector<DbValue> values_;
};

}  // namespace fw
