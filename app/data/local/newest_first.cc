/*
 * Orders texts by UTF-16 code units in two ways: compareUtf16 works on the UTF-8 bytes and
 * converts only when it meets a malformed character, while newestFirst converts each row's key
 * once and sorts on the converted keys.
 */
#include "data/local/newest_first.h"

#include <glib.h>
#include <json/json_members.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace app {

std::u16string utf16Units(std::string_view text) {
  glong length = 0;
  gunichar2* units = g_utf8_to_utf16(text.data(), static_cast<glong>(text.size()), nullptr, &length, nullptr);
  if (!units) return std::u16string(text.begin(), text.end());
  std::u16string out(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
  g_free(units);
  return out;
}

int compareUtf16(std::string_view a, std::string_view b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < shorter && a[i] == b[i]) ++i;
  // One text is a prefix of the other, in bytes and so in code units too; the shorter sorts first.
  if (i == shorter) return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
  const auto byteA = static_cast<unsigned char>(a[i]);
  const auto byteB = static_cast<unsigned char>(b[i]);
  if (byteA < 0x80 && byteB < 0x80) return byteA < byteB ? -1 : 1;
  // Back to the start of the character both texts share up to here.
  std::size_t start = i;
  while (start > 0 && (static_cast<unsigned char>(a[start]) & 0xC0) == 0x80) --start;
  // GLib reports a malformed or cut-off character as -1 or -2, which as a gunichar lies far above
  // U+10FFFF, so the range test below catches both.
  const gunichar charA = g_utf8_get_char_validated(a.data() + start, static_cast<gssize>(a.size() - start));
  const gunichar charB = g_utf8_get_char_validated(b.data() + start, static_cast<gssize>(b.size() - start));
  if (charA >= 0x110000 || charB >= 0x110000) {
    const std::u16string unitsA = utf16Units(a);
    const std::u16string unitsB = utf16Units(b);
    return unitsA == unitsB ? 0 : unitsA < unitsB ? -1 : 1;
  }
  // The first code unit of each: a character beyond U+FFFF starts with a high surrogate.
  const auto firstUnit = [](gunichar c) { return c < 0x10000 ? c : 0xD800 + ((c - 0x10000) >> 10); };
  // U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D, which sorts before U+FF5E although its code
  // point is greater.
  const gunichar unitA = firstUnit(charA);
  const gunichar unitB = firstUnit(charB);
  if (unitA != unitB) return unitA < unitB ? -1 : 1;
  // Equal first units mean a shared high surrogate, where the code points order as the low
  // surrogates do.
  return charA < charB ? -1 : charA > charB ? 1 : 0;
}

std::vector<fw::Json> newestFirst(std::vector<fw::Json> rows, std::string_view key) {
  std::vector<std::pair<std::u16string, fw::Json>> keyed;
  keyed.reserve(rows.size());
  // The key is complete before the row moves: std::move is only a cast, and the pair is built
  // after both arguments are evaluated.
  for (fw::Json& row : rows) keyed.emplace_back(utf16Units(fw::json::text(row, key)), std::move(row));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<fw::Json> sorted;
  sorted.reserve(keyed.size());
  for (auto& [unused, row] : keyed) sorted.push_back(std::move(row));
  return sorted;
}

}  // namespace app
