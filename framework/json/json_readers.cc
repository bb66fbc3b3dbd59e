/*
 * Reads members of a JSON object into plain C++ values by their JSON kind, and finds the list
 * inside a reply. Each plain reader calls its optional counterpart and puts an empty or zero value
 * in place of none, so the rules of kind live in the optional readers. A mismatch is never
 * reported by an exception of their own.
 */
#include "json/json_readers.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "json/json_text.h"

namespace fw {

namespace {

// The member under `key`, or nullptr when `object` is not an object or lacks it.
const Json* member(const Json& object, std::string_view key) {
  // A null member is found here and comes back as a pointer to a null value; the callers drop it
  // by their tests of kind.
  if (!object.is_object()) return nullptr;
  auto it = object.find(std::string(key));
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> integerOf(const Json& value) {
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    // A larger value would turn negative in the cast below.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    // Truncation goes toward zero, so 2.9 gives 2 and -2.9 gives -2.
    double d = std::trunc(value.get<double>());
    // 2^63 itself is not representable as int64; the range check must exclude it.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

}  // namespace

std::string readString(const Json& object, std::string_view key) {
  return readOptionalString(object, key).value_or(std::string());
}

std::optional<std::string> readOptionalString(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  // An id sent as 42 reads the same as one sent as "42".
  if (v->is_number()) return textOf(*v);
  return std::nullopt;
}

std::int64_t readInt(const Json& object, std::string_view key) { return readOptionalInt(object, key).value_or(0); }

std::optional<std::int64_t> readOptionalInt(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  // Texts are not parsed: "5" gives none here, and 0 from readInt.
  return v ? integerOf(*v) : std::nullopt;
}

double readDouble(const Json& object, std::string_view key) { return readOptionalDouble(object, key).value_or(0.0); }

std::optional<double> readOptionalDouble(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

bool readBool(const Json& object, std::string_view key) { return readOptionalBool(object, key).value_or(false); }

std::optional<bool> readOptionalBool(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

Json readList(const Json& reply, std::string_view ownKey) {
  if (reply.is_array()) return reply;
  // The caller's own key goes first, so it wins over "data" and "items" when several hold lists.
  for (std::string_view key : {ownKey, std::string_view("data"), std::string_view("items")}) {
    if (key.empty()) continue;
    const Json* v = member(reply, key);
    // A member of another kind does not end the search: with "data" an object and "items" a list,
    // the list is returned, as a copy.
    if (v && v->is_array()) return *v;
  }
  return Json::array();
}

}  // namespace fw
