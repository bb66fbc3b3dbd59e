/*
 * Reads single members out of JSON objects without failing on a missing or mistyped one, and picks
 * the label for a language. Both list readers go through one lookup that gives null for a
 * non-list, so they differ only in the entries they keep.
 */
#include "admin/domain/admin_reading.h"

#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "data/text_form.h"

namespace app::admin_reading {

namespace {

// The result points into `object`, so it must not outlive it or a change to it.
const fw::Json* listMember(const fw::Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return nullptr;
  return &*it;
}

}  // namespace

bool hasContent(std::string_view text) { return !trimmedText(text).empty(); }

std::optional<std::string> nonBlankString(const fw::Json& object, std::string_view key) {
  auto text = stringMember(object, key);
  if (!text || !hasContent(*text)) return std::nullopt;
  return text;
}

std::vector<std::string> stringList(const fw::Json& object, std::string_view key) {
  std::vector<std::string> result;
  const fw::Json* list = listMember(object, key);
  if (!list) return result;
  for (const auto& entry : *list) {
    // An entry of blanks only is kept, unlike in nonBlankString: ["a", "", " ", 3] gives "a" and "
    // ".
    if (entry.is_string() && !entry.get_ref<const std::string&>().empty()) result.push_back(entry.get<std::string>());
  }
  return result;
}

bool flagNotFalse(const fw::Json& object, std::string_view key) {
  if (!object.is_object()) return true;
  auto it = object.find(key);
  return !(it != object.end() && it->is_boolean() && !it->get<bool>());
}

std::int64_t count(const fw::Json& object, std::string_view key) { return fw::json::truncatedNumber(object, key); }

std::vector<fw::Json> objectRows(const fw::Json& object, std::string_view key) {
  std::vector<fw::Json> rows;
  const fw::Json* list = listMember(object, key);
  if (!list) return rows;
  for (const auto& entry : *list) {
    if (entry.is_object()) rows.push_back(entry);
  }
  return rows;
}

std::string pickLabel(std::string_view language, const std::string& ar, const std::string& fr, const std::string& en,
                      const std::string& fallback) {
  const std::string* chosen = &en;
  if (language == "ar") {
    chosen = &ar;
  } else if (language == "fr") {
    // Only French falls back to English; a blank Arabic text goes straight to `fallback`.
    chosen = hasContent(fr) ? &fr : &en;
  }
  return hasContent(*chosen) ? *chosen : fallback;
}

}  // namespace app::admin_reading
