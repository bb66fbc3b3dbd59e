#pragma once

#include <glib.h>
#include <json/json.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The text form of a member that the server may send as a string or as a number: none
// when the member is absent or null, else the value's text form (a string unchanged, 12
// as "12"). Anything but an object has no members.
inline std::optional<std::string> textFormOf(const fw::Json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return fw::textOf(*it);
}

// The member's text form, or `fallback` when it is absent or null.
inline std::string textFormOr(const fw::Json& object, std::string_view key, std::string fallback = {}) {
  auto text = textFormOf(object, key);
  return text ? std::move(*text) : std::move(fallback);
}

// The member when it is a JSON string, else none.
inline std::optional<std::string> stringMember(const fw::Json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The text without the white space (any Unicode space) at either end.
inline std::string trimmedText(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (!g_utf8_validate(begin, static_cast<gssize>(text.size()), nullptr)) return std::string(text);
  while (begin < end && g_unichar_isspace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    const char* last = g_utf8_find_prev_char(begin, end);
    if (!last || !g_unichar_isspace(g_utf8_get_char(last))) break;
    end = last;
  }
  return std::string(begin, end);
}

}  // namespace app
