/*
 * Reads loosely typed JSON into plain values, falling back instead of failing. Member lookup
 * returns references, either into the value given or to one shared null, so lookups can be nested
 * without checks or copies. The scalar readers work on the text form of a value, and the name and
 * goods readers are built from them. The last two functions even out the shapes in which an answer
 * may wrap its rows or its record.
 */
#include "data/supply/supply_coercers.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>

#include "base/time/iso_date_time.h"

namespace app::supply::read {

namespace {

// A single static null, so that a reference to "nothing there" stays valid after the lookup has
// returned.
const fw::Json& nullJson() {
  static const fw::Json none;
  return none;
}

// A real read from a text, or none; the infinities and NaN are no numbers here.
std::optional<double> realOfText(const std::string& text) {
  // The trimmed text is wrapped as a JSON string again so that the library's own number reader
  // decides what counts as a number.
  const std::string trimmed = fw::trimmedText(text);
  if (trimmed.empty()) return std::nullopt;
  const fw::Json asText(trimmed);
  const std::optional<double> real = fw::json::realOf(&asText);
  if (!real || !std::isfinite(*real)) return std::nullopt;
  return real;
}

}  // namespace

// The reference points into value, so value must outlive it; do not keep the result of a call on a
// temporary.
const fw::Json& at(const fw::Json& value, std::string_view key) {
  if (!value.is_object()) return nullJson();
  const auto found = value.find(key);
  return found == value.end() ? nullJson() : *found;
}

std::string s(const fw::Json& value) { return fw::textOf(value); }

// Tests the untrimmed text, so "  " is kept and does not give way to the fallback.
std::string sOr(const fw::Json& value, std::string fallback) {
  std::string text = s(value);
  return text.empty() ? fallback : text;
}

std::optional<std::string> sn(const fw::Json& value) {
  if (value.is_null()) return std::nullopt;
  std::string text = fw::trimmedText(fw::textOf(value));
  if (text.empty()) return std::nullopt;
  return text;
}

double d(const fw::Json& value) { return dn(value).value_or(0); }

std::optional<double> dn(const fw::Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number()) return value.get<double>();
  return realOfText(fw::textOf(value));
}

// The number 2.9 gives 2, but the text "2.9" gives none, because a text must be a whole number.
std::optional<std::int64_t> in(const fw::Json& value) {
  if (value.is_number()) return fw::json::truncatedIntegerOf(&value);
  const fw::Json trimmed(fw::trimmedText(fw::textOf(value)));
  return fw::json::integerOf(&trimmed);
}

// Only texts are read; a number is not taken for a timestamp.
std::optional<Glib::DateTime> t(const fw::Json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  const auto instant = parseIsoDateTime(text);
  if (!instant) return std::nullopt;
  return instant->to_local();
}

fw::Json map(const fw::Json& value) { return value.is_object() ? value : fw::Json::object(); }

std::optional<std::string> nameOf(const fw::Json& value) {
  // A number or a boolean gives none here, although sn alone would turn it into text.
  if (value.is_string()) return sn(value);
  if (!value.is_object() || value.empty()) return std::nullopt;
  for (std::string_view key : {"fullName", "name", "displayName"})
    if (auto name = sn(at(value, key))) return name;
  const auto first = sn(at(value, "firstName"));
  const auto last = sn(at(value, "lastName"));
  if (first && last) return *first + " " + *last;
  if (first || last) return first ? first : last;
  return sn(at(value, "email"));
}

// The pointers must not be null; a missing value is passed as the address of a JSON null, as at
// gives it.
std::optional<std::string> firstSn(std::initializer_list<const fw::Json*> values) {
  for (const fw::Json* value : values)
    if (auto text = sn(*value)) return text;
  return std::nullopt;
}

std::string ofGoods(const fw::Json& row, std::string_view ownKey, std::string_view itemKey) {
  return firstSn({&at(row, ownKey), &at(at(row, "stockItem"), itemKey), &at(at(row, "plantMaterial"), itemKey)})
      .value_or("");
}

// Unlike firstSn, this stops at a blank text, 0 or false, since only null counts as missing.
const fw::Json& firstPresent(const fw::Json& value, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    const fw::Json& member = at(value, key);
    if (!member.is_null()) return member;
  }
  return nullJson();
}

}  // namespace app::supply::read

namespace app::supply {

// An object without a list under the key gives no rows; it is not taken as a single row.
std::vector<fw::Json> rowsOf(const fw::Json& body, std::string_view key) {
  const fw::Json& list = body.is_object() ? read::at(body, key) : body;
  return fw::json::objectsOf(&list);
}

fw::Json unwrapRecord(const fw::Json& answer, const char* wrapper) {
  const fw::Json body = read::map(answer);
  fw::Json wrapped = read::map(read::at(body, wrapper));
  // A missing, null, non-object or empty wrapper all end here, so the body itself is the record.
  if (wrapped.empty()) return body;
  // With the wrapper "order", {"order":{"id":"7"},"lines":[]} gives {"id":"7","lines":[]}. Lines
  // inside the wrapper win, even when null.
  if (wrapped.contains("lines")) return wrapped;
  const fw::Json& lines = read::at(body, "lines");
  if (lines.is_array()) wrapped["lines"] = lines;
  return wrapped;
}

}  // namespace app::supply
