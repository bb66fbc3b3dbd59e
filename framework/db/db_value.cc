#include "db/db_value.h"

#include <ostream>

#include "db/db_error.h"

namespace fw {

namespace {
[[noreturn]] void mismatch(DbValue::Type wanted, DbValue::Type held) {
  throw DbError(DbError::kMismatch,
                std::string("SQL value is ") + DbValue::typeName(held) + ", not " + DbValue::typeName(wanted));
}
}  // namespace

std::int64_t DbValue::asInt() const {
  if (auto* v = std::get_if<std::int64_t>(&value_)) return *v;
  mismatch(Type::Integer, type());
}

double DbValue::asDouble() const {
  if (auto* v = std::get_if<double>(&value_)) return *v;
  if (auto* v = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*v);
  mismatch(Type::Real, type());
}

const std::string& DbValue::asText() const {
  if (auto* v = std::get_if<std::string>(&value_)) return *v;
  mismatch(Type::Text, type());
}

const DbBlob& DbValue::asBlob() const {
  if (auto* v = std::get_if<DbBlob>(&value_)) return *v;
  mismatch(Type::Blob, type());
}

void PrintTo(const DbValue& value, std::ostream* out) {
  switch (value.type()) {
    case DbValue::Type::Null:
      *out << "NULL";
      break;
    case DbValue::Type::Integer:
      *out << value.asInt();
      break;
    case DbValue::Type::Real:
      *out << value.asDouble() << " (real)";
      break;
    case DbValue::Type::Text:
      *out << '"' << value.asText() << '"';
      break;
    case DbValue::Type::Blob:
      *out << "blob of " << value.asBlob().size() << " bytes";
      break;
  }
}

const char* DbValue::typeName(Type type) {
  switch (type) {
    case Type::Null:
      return "NULL";
    case Type::Integer:
      return "integer";
    case Type::Real:
      return "real";
    case Type::Text:
      return "text";
    case Type::Blob:
      return "blob";
  }
  return "unknown";
}

}  // namespace fw
