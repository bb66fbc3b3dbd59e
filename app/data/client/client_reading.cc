/*
 * Reads single members of a JSON object by key under one set of rules. For most readers a member
 * of the wrong kind counts as absent, while counter and requiredObject throw and so end the
 * caller's reading. Nested objects and lists come back as pointers or references, not copies, so
 * the JSON must outlive their use.
 */
#include "data/client/client_reading.h"

#include <json/format_error.h>
#include <json/json_members.h>
#include <json/json_text.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "data/lab/utc_instant.h"

namespace app::client_read {

std::optional<std::string> text(const fw::Json& object, std::string_view key) {
  return fw::json::optionalNonEmptyString(object, key);
}

std::string text(const fw::Json& object, std::string_view key, std::string fallback) {
  return text(object, key).value_or(std::move(fallback));
}

std::string identifier(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  return value ? fw::textOf(*value) : std::string();
}

std::optional<double> number(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  // Other kinds are turned away first because get throws on a text.
  if (!value || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

std::optional<std::int64_t> counter(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) throw fw::FormatError(std::string(key) + " is not a number");
  // Whole numbers skip the path through double, which would lose digits above 2^53.
  if (value->is_number_integer()) return value->get<std::int64_t>();
  // Truncation goes toward zero: 7.9 becomes 7 and -7.9 becomes -7.
  const double real = std::trunc(value->get<double>());
  // A real beyond the integers' range cannot count anything.
  if (!std::isfinite(real) || std::fabs(real) >= 9.2e18) throw fw::FormatError(std::string(key) + " is out of range");
  // The bound above lies just under 2^63, about 9.22e18, so the value fits. Converting a real
  // outside the integer's range is undefined.
  return static_cast<std::int64_t>(real);
}

std::optional<Glib::DateTime> time(const fw::Json& object, std::string_view key) { return utcInstant(object, key); }

const fw::Json* object(const fw::Json& value, std::string_view key) { return fw::json::objectMember(value, key); }

const fw::Json* list(const fw::Json& value, std::string_view key) {
  const fw::Json* member = fw::json::member(value, key);
  return member && member->is_array() ? member : nullptr;
}

const fw::Json& requiredObject(const fw::Json& value, std::string_view key) {
  return fw::json::requiredObject(value, key, std::string(key) + " missing from the answer");
}

}  // namespace app::client_read
