/*
 * Reads a result row by column name with strict type checks. The typed getters go through nonNull,
 * which looks the value up, rejects NULL and compares the stored type before the value is
 * unpacked. The optional getters test isNull first and then use the strict getter, so a wrong type
 * still throws there. An unknown name throws too, because isNull itself looks the column up.
 */
#include "db/row.h"

#include "db/db_error.h"

namespace fw {

namespace {
std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }
}  // namespace

Row::Row(std::shared_ptr<const Columns> columns, std::vector<DbValue> values)
    : columns_(std::move(columns)), values_(std::move(values)) {
  // Equal sizes are what lets value() use a column's index directly on values_.
  if (!columns_ || columns_->size() != values_.size()) throw std::logic_error("row values do not match its columns");
}

bool Row::hasColumn(std::string_view name) const {
  for (const auto& c : *columns_)
    if (c == name) return true;
  return false;
}

// The reference points into values_ and is valid only as long as this row. If a join yields two
// "id" columns, the left one is returned; the other is reachable through at().
const DbValue& Row::value(std::string_view name) const {
  for (std::size_t i = 0; i < columns_->size(); ++i)
    if ((*columns_)[i] == name) return values_[i];
  throw DbError(DbError::kRange, "no column named " + quoted(name) + " in the result");
}

const DbValue& Row::nonNull(std::string_view name, DbValue::Type wanted) const {
  const DbValue& v = value(name);
  if (v.isNull()) throw DbError(DbError::kMismatch, "column " + quoted(name) + " is NULL");
  // The widening goes one way: a stored 3 passes for Real, while 3.0 is refused for Integer even
  // though nothing would be lost.
  const bool fits = v.type() == wanted || (wanted == DbValue::Type::Real && v.type() == DbValue::Type::Integer);
  if (!fits)
    throw DbError(DbError::kMismatch, "column " + quoted(name) + " holds " + DbValue::typeName(v.type()) + ", not " +
                                          DbValue::typeName(wanted));
  return v;
}

const std::string& Row::getText(std::string_view name) const { return nonNull(name, DbValue::Type::Text).asText(); }

std::int64_t Row::getInt(std::string_view name) const { return nonNull(name, DbValue::Type::Integer).asInt(); }

double Row::getDouble(std::string_view name) const { return nonNull(name, DbValue::Type::Real).asDouble(); }

const DbBlob& Row::getBlob(std::string_view name) const { return nonNull(name, DbValue::Type::Blob).asBlob(); }

bool Row::getBool(std::string_view name) const {
  const std::int64_t v = getInt(name);
  if (v != 0 && v != 1)
    throw DbError(DbError::kMismatch, "column " + quoted(name) + " holds " + std::to_string(v) + ", not 0 or 1");
  return v == 1;
}

std::optional<std::string> Row::getOptionalText(std::string_view name) const {
  if (isNull(name)) return std::nullopt;
  return getText(name);
}

std::optional<std::int64_t> Row::getOptionalInt(std::string_view name) const {
  if (isNull(name)) return std::nullopt;
  return getInt(name);
}

std::optional<double> Row::getOptionalDouble(std::string_view name) const {
  if (isNull(name)) return std::nullopt;
  return getDouble(name);
}

std::optional<DbBlob> Row::getOptionalBlob(std::string_view name) const {
  if (isNull(name)) return std::nullopt;
  return getBlob(name);
}

std::optional<bool> Row::getOptionalBool(std::string_view name) const {
  if (isNull(name)) return std::nullopt;
  return getBool(name);
}

}  // namespace fw
