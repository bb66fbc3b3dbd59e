#include "data/local/name_key.h"

#include <glib.h>

namespace app {

namespace {

// Whether the text is ASCII that folds byte by byte: no NUL (where the full folding stops)
// and no capital I, which some locales fold to a dotless i.
bool foldsAsAscii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0 || byte >= 0x80 || c == 'I') return false;
  }
  return true;
}

}  // namespace

std::u16string caseInsensitiveKey(std::string_view name) {
  // Most names are ASCII: their key needs neither the Unicode tables nor two conversions.
  if (foldsAsAscii(name)) {
    std::u16string key(name.size(), u'\0');
    for (std::size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      key[i] = static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return key;
  }
  std::u16string key;
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
    key.assign(1, u'\xFFFF');
    for (unsigned char byte : name) key.push_back(static_cast<char16_t>(byte));
    return key;
  }
  gchar* lower = g_utf8_strdown(name.data(), static_cast<gssize>(name.size()));
  glong length = 0;
  gunichar2* units = g_utf8_to_utf16(lower, -1, nullptr, &length, nullptr);
  if (units) key.assign(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
  g_free(units);
  g_free(lower);
  return key;
}

std::string caseInsensitiveKeyBytes(std::string_view text) {
  std::string bytes;
  appendCaseInsensitiveKeyBytes(text, bytes);
  return bytes;
}

void appendCaseInsensitiveKeyBytes(std::string_view text, std::string& bytes) {
  if (foldsAsAscii(text)) {
    const std::size_t at = bytes.size();
    bytes.resize(at + text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      bytes[at + 2 * i + 1] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return;
  }
  for (const char16_t unit : caseInsensitiveKey(text)) {
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xFF));
  }
}

}  // namespace app
