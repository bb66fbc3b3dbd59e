#include "data/crm/crm_fields.h"

#include <glib.h>
#include <text/letter_case.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>
#include <string>

namespace app {

namespace {

constexpr std::size_t kMaxFields = 24;
constexpr glong kMaxKeyCharacters = 48;
constexpr glong kMaxTextCharacters = 500;

// The first `count` characters of a UTF-8 text (bytes when it is not UTF-8).
std::string firstCharacters(const std::string& text, glong count) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return text.substr(0, static_cast<std::size_t>(count));
  if (g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) <= count) return text;
  const char* end = g_utf8_offset_to_pointer(text.data(), count);
  return std::string(text.data(), end);
}

// Each run of white space as one "_".
std::string underscored(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  std::string out;
  bool inSpace = false;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (g_unichar_isspace(c)) {
      if (!inSpace) out.push_back('_');
      inSpace = true;
      continue;
    }
    inSpace = false;
    const char* next = g_utf8_next_char(p);
    out.append(p, static_cast<std::size_t>(next - p));
  }
  return out;
}

std::string fieldKey(const std::string& key) {
  return firstCharacters(underscored(fw::lowerCasedText(fw::trimmedText(key))), kMaxKeyCharacters);
}

}  // namespace

fw::Json crmFieldsValues(const fw::Json& value) {
  fw::Json fields = fw::Json::object();
  if (!value.is_object()) return fields;
  for (const auto& [rawKey, entry] : value.items()) {
    if (fields.size() >= kMaxFields) break;
    const std::string key = fieldKey(rawKey);
    if (key.empty() || fields.contains(key)) continue;
    if (entry.is_number() || entry.is_boolean()) {
      fields[key] = entry;
    } else if (entry.is_string()) {
      const std::string text = fw::trimmedText(entry.get<std::string>());
      if (!text.empty()) fields[key] = firstCharacters(text, kMaxTextCharacters);
    }
  }
  return fields;
}

}  // namespace app
