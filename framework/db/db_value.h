#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

using DbBlob = std::vector<std::uint8_t>;

// One SQL value as SQLite stores it: NULL, a 64-bit integer, a real, UTF-8 text or a blob.
// Every value reaches SQLite as a bound parameter; none is ever written into SQL text.
class DbValue {
 public:
  enum class Type { Null, Integer, Real, Text, Blob };

  DbValue() = default;
  DbValue(std::nullptr_t) {}
  DbValue(std::nullopt_t) {}
  template <std::integral I>
  DbValue(I value) : value_(toInt64(value)) {}
  template <std::floating_point F>
  DbValue(F value) : value_(static_cast<double>(value)) {}
  DbValue(std::string value) : value_(std::move(value)) {}
  DbValue(std::string_view value) : value_(std::string(value)) {}
  DbValue(const char* value) {
    if (value) value_ = std::string(value);
  }
  DbValue(DbBlob value) : value_(std::move(value)) {}
  // An empty optional is NULL, so a nullable field binds as it stands.
  template <class T>
  DbValue(const std::optional<T>& value) : DbValue(value ? DbValue(*value) : DbValue()) {}

  Type type() const { return static_cast<Type>(value_.index()); }
  bool isNull() const { return type() == Type::Null; }

  // Each throws DbError (a type mismatch) when the value is of another type; asDouble
  // also accepts an integer.
  std::int64_t asInt() const;
  double asDouble() const;
  const std::string& asText() const;
  const DbBlob& asBlob() const;

  bool operator==(const DbValue&) const = default;

  // The name of the type, for messages ("NULL", "integer", "real", "text", "blob").
  static const char* typeName(Type type);
  // For test failure output (GoogleTest finds it by name); never used for logging, since
  // a value may be a secret.
  friend void PrintTo(const DbValue& value, std::ostream* out);

 private:
  template <std::integral I>
  static std::int64_t toInt64(I value) {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
      if (value > static_cast<std::make_unsigned_t<std::int64_t>>(std::numeric_limits<std::int64_t>::max()))
        throw std::out_of_range("integer does not fit a 64-bit SQL integer");
    }
    return static_cast<std::int64_t>(value);
  }

  std::variant<std::monostate, std::int64_t, double, std::string, DbBlob> value_;
};

}  // namespace fw
