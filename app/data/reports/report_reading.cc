/*
 * Reads single members of a report's answer without failing on a wrong kind. The numeric readers
 * all go through finiteReal and differ only in what they make of a missing number: zero, a rounded
 * integer or none. The text, flag and list readers mostly pass on to the shared JSON helpers.
 */
#include "data/reports/report_reading.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::report_reading {

namespace {

std::optional<double> finiteReal(const fw::Json& object, std::string_view key) {
  const std::optional<double> value = fw::json::realOf(fw::json::member(object, key));
  // Drops NaN and the infinities, so the readers built on this never hand one out.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace

double num(const fw::Json& object, std::string_view key) { return finiteReal(object, key).value_or(0.0); }

int intOf(const fw::Json& object, std::string_view key) {
  // 2.5 gives 3 and -2.5 gives -3; when the rounding yields no value, the result is 0.
  const std::int64_t rounded = fw::json::roundHalfAway(num(object, key)).value_or(0);
  // Limits the value before the cast, which could not hold it otherwise: with a 32-bit int,
  // 3000000000 becomes 2147483647.
  return static_cast<int>(std::clamp<std::int64_t>(rounded, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

std::optional<double> numOrNull(const fw::Json& object, std::string_view key) { return finiteReal(object, key); }

std::string textOrEmpty(const fw::Json& object, std::string_view key) { return fw::json::text(object, key); }

std::optional<std::string> textOrNone(const fw::Json& object, std::string_view key) {
  return fw::json::optionalNonEmptyString(object, key);
}

std::vector<std::string> strings(const fw::Json& object, std::string_view key) {
  return fw::json::listOfTexts(object, key);
}

bool trueFlag(const fw::Json& object, std::string_view key) { return fw::json::flag(object, key); }

// The pointers refer into the caller's document, so it must outlive them and stay unchanged.
// Skipped items leave no gap: an object, a 5 and another object give two pointers.
std::vector<const fw::Json*> objects(const fw::Json& object, std::string_view key) {
  std::vector<const fw::Json*> items;
  const fw::Json* list = fw::json::member(object, key);
  if (!list || !list->is_array()) return items;
  for (const fw::Json& item : *list)
    if (item.is_object()) items.push_back(&item);
  return items;
}

}  // namespace app::report_reading
