/*
 * Looks up one member of a JSON object and turns it into a text, a string, a truth value or an
 * object. Lookups start in `anyMember`, which keeps a null, or in `member`, which drops it; each
 * reader then adds its own test of kind, often by calling a looser reader, so a change to a basic
 * one reaches the whole chain above it. Lenient readers answer a mismatch with none or a default,
 * strict ones throw FormatError.
 */
#include "json/json_members.h"

#include <nlohmann/json.hpp>

#include "json/format_error.h"
#include "json/json_text.h"
#include "text/trimmed_text.h"

namespace fw::json {

const Json* anyMember(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  // The result points into `object`, so it must not outlive that value or the erasing of the
  // member.
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json* member(const Json& object, std::string_view key) {
  const Json* value = anyMember(object, key);
  return value && !value->is_null() ? value : nullptr;
}

const Json& memberOrNull(const Json& object, std::string_view key) {
  // One constant null lives for the rest of the run, so the returned reference stays valid when
  // the member is absent; a plain local would dangle.
  static const Json null;
  const Json* value = anyMember(object, key);
  return value ? *value : null;
}

const Json* firstMember(const Json& object, std::initializer_list<std::string_view> keys) {
  for (auto key : keys)
    if (const Json* found = member(object, key)) return found;
  return nullptr;
}

bool sameMember(const Json& a, const Json& b, std::string_view key) {
  const Json* first = anyMember(a, key);
  const Json* second = anyMember(b, key);
  // With at least one pointer null, equality holds only when both are: missing on both sides is
  // the same, missing on one side is a difference.
  if (!first || !second) return first == second;
  // The library's == compares numbers by value and would call 5 and 5.0 equal; their dumps "5" and
  // "5.0" differ.
  return first->dump() == second->dump();
}

std::string text(const Json& object, std::string_view key, std::string fallback) {
  const Json* value = member(object, key);
  // An empty string is present, so it gives the empty text and not `fallback`.
  return value ? textOf(*value) : std::move(fallback);
}

std::string firstText(const Json& object, std::initializer_list<std::string_view> keys) {
  // The search ends at the first present member even when its text is empty: {"a": "", "b": "x"}
  // with the keys a, b gives the empty text. firstTrimmedTextOf would move on.
  const Json* value = firstMember(object, keys);
  return value ? textOf(*value) : std::string();
}

std::optional<std::string> optionalText(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  return textOf(*value);
}

std::optional<std::string> optionalNonEmptyText(const Json& object, std::string_view key) {
  auto text = optionalText(object, key);
  if (text && text->empty()) return std::nullopt;
  return text;
}

std::optional<std::string> optionalTrimmedText(const Json& object, std::string_view key) {
  return optionalTrimmedTextOf(member(object, key));
}

std::optional<std::string> optionalTrimmedTextOf(const Json* value) {
  // List entries come here without passing through `member`, so a JSON null has to be turned away
  // here as well.
  if (!value || value->is_null()) return std::nullopt;
  std::string trimmed = trimmedText(textOf(*value));
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::optional<std::string> firstTrimmedTextOf(std::initializer_list<const Json*> values) {
  for (const Json* value : values)
    if (std::optional<std::string> text = optionalTrimmedTextOf(value)) return text;
  return std::nullopt;
}

std::optional<std::string> optionalString(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::string> optionalNonEmptyString(const Json& object, std::string_view key) {
  auto string = optionalString(object, key);
  if (string && string->empty()) return std::nullopt;
  return string;
}

std::optional<std::string> optionalNonBlankString(const Json& object, std::string_view key) {
  auto string = optionalString(object, key);
  // Trimming serves the test alone: " A1 " comes back with its spaces, a blank string as none.
  if (!string || trimmedText(*string).empty()) return std::nullopt;
  return string;
}

std::optional<std::string> optionalTrimmedString(const Json& object, std::string_view key) {
  if (!optionalNonBlankString(object, key)) return std::nullopt;
  // The check above has proved that the member is present and a string, so the pointer can be
  // dereferenced and get_ref does not throw.
  return trimmedText(member(object, key)->get_ref<const std::string&>());
}

std::optional<std::string> optionalStringOrNumber(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  // The test of kind comes before textOf, which would also give a text for true: 42 and "42" both
  // give "42", true gives none.
  if (!value || !(value->is_string() || value->is_number())) return std::nullopt;
  return textOf(*value);
}

std::string stringOrNumber(const Json& object, std::string_view key) {
  return optionalStringOrNumber(object, key).value_or(std::string());
}

std::optional<std::string> nullableString(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) throw FormatError(std::string(key) + " is not text");
  return value->get<std::string>();
}

bool flag(const Json& object, std::string_view key) { return optionalFlag(object, key).value_or(false); }

std::optional<bool> optionalFlag(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

// An absent member, a null and the text "false" all fall to the default true; `flag` turns the
// same inputs into false.
bool flagNotFalse(const Json& object, std::string_view key) { return optionalFlag(object, key).value_or(true); }

bool hasObject(const Json& object, std::string_view key) { return objectMember(object, key) != nullptr; }

const Json* objectMember(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value && value->is_object() ? value : nullptr;
}

const Json* objectMemberNaming(const Json& object, std::string_view key, std::string_view nameKey) {
  const Json* record = objectMember(object, key);
  // The name is tested by its text form, so an id of 7 counts, while a null or blank one does not.
  return record && optionalTrimmedText(*record, nameKey) ? record : nullptr;
}

const Json* nullableObject(const Json& object, std::string_view key, std::string_view where) {
  const Json* value = member(object, key);
  // `where` is joined to the key with nothing between, so it must bring its own separator:
  // "order." and "item" give "order.item is not an object".
  if (value && !value->is_object()) throw FormatError(std::string(where) + std::string(key) + " is not an object");
  return value;
}

Json nullableObjectOrEmpty(const Json& object, std::string_view key, std::string_view where) {
  const Json* value = nullableObject(object, key, where);
  return value ? *value : Json::object();
}

Json objectOrEmpty(const Json& object, std::string_view key) {
  // hasObject has proved the member present, so the second lookup cannot give nullptr.
  return hasObject(object, key) ? *member(object, key) : Json::object();
}

Json objectOrEmpty(const Json& value) { return value.is_object() ? value : Json::object(); }

const Json& requiredObject(const Json& object, std::string_view key, const std::string& message) {
  const Json* value = member(object, key);
  if (!value || !value->is_object()) throw FormatError(message);
  return *value;
}

}  // namespace fw::json
