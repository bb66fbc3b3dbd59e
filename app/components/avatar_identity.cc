/*
 * Turns an optional text into avatar characters and a colour. The text functions share one path:
 * the input is made valid UTF-8, split at white space and cut to one visible character for each
 * word used, with "?" when no word is left. The colour takes its own path and hashes the unsplit
 * text into the palette. Validation comes first in both, because the GLib and Pango calls below
 * expect valid UTF-8.
 */
#include "components/avatar_identity.h"

#include <glib.h>
#include <pango/pango.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace app {

namespace {

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  for (const char* at = text.c_str(); *at; at = g_utf8_next_char(at)) {
    const char* next = g_utf8_next_char(at);
    if (g_unichar_isspace(g_utf8_get_char(at))) {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.append(at, next);
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

// The first user-perceived character of a valid UTF-8 word, as Pango breaks text.
std::string firstCharacter(const std::string& word) {
  const glong characters = g_utf8_strlen(word.c_str(), -1);
  // Pango fills one entry more than there are characters, for the position after the last one.
  std::vector<PangoLogAttr> attrs(static_cast<size_t>(characters) + 1);
  pango_get_log_attrs(word.c_str(), static_cast<int>(word.size()), -1, pango_language_from_string("en"), attrs.data(),
                      static_cast<int>(attrs.size()));
  // Starts at 1 so that a non-empty word gives at least one character. For "e" followed by a
  // combining acute accent, position 1 is no cursor position, so end moves on to 2 and both code
  // points are kept.
  glong end = 1;
  while (end < characters && !attrs[static_cast<size_t>(end)].is_cursor_position) ++end;
  const char* stop = g_utf8_offset_to_pointer(word.c_str(), end);
  return std::string(word.c_str(), stop);
}

std::string upper(const std::string& text) {
  std::unique_ptr<gchar, decltype(&g_free)> up(g_utf8_strup(text.c_str(), -1), g_free);
  return up.get();
}

std::string validUtf8(const std::string& text) {
  std::unique_ptr<gchar, decltype(&g_free)> valid(g_utf8_make_valid(text.c_str(), -1), g_free);
  return valid.get();
}

}  // namespace

std::string avatarInitials(const std::optional<std::string>& text) {
  const std::vector<std::string> parts = words(validUtf8(text.value_or("")));
  if (parts.empty()) return "?";
  std::string initials = upper(firstCharacter(parts.front()));
  if (parts.size() > 1) initials += upper(firstCharacter(parts.back()));
  return initials;
}

std::string avatarLetter(const std::optional<std::string>& text) {
  const std::string first = avatarFirstCharacter(text);
  return first == "?" ? first : upper(first);
}

std::string avatarFirstCharacter(const std::optional<std::string>& text) {
  const std::vector<std::string> parts = words(validUtf8(text.value_or("")));
  if (parts.empty()) return "?";
  return firstCharacter(parts.front());
}

fw::ui::Color avatarColorFor(const std::optional<std::string>& seed, const std::optional<std::string>& name) {
  const std::string text = validUtf8(seed && !seed->empty() ? *seed : name.value_or(""));
  if (text.empty()) return AvatarIdentity::palette[0];
  glong units = 0;
  std::unique_ptr<gunichar2, decltype(&g_free)> utf16(g_utf8_to_utf16(text.c_str(), -1, nullptr, &units, nullptr),
                                                      g_free);
  constexpr std::uint64_t kModulus = std::uint64_t{1} << 31;
  std::uint64_t h = 0;
  // The modulus keeps h below 2^31, so the product with 31 fits 64 bits. "AB" gives 65, then 65 *
  // 31 + 66 = 2081, and 2081 % 7 = 2 picks the third colour.
  for (glong i = 0; i < units; ++i) h = (h * 31 + utf16.get()[i]) % kModulus;
  return AvatarIdentity::palette[h % AvatarIdentity::palette.size()];
}

}  // namespace app
