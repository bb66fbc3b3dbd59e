#include "data/devices/scanned_code.h"

#include "data/devices/utf8_scan.h"

namespace app {

std::optional<std::string> sanitize(std::string_view raw) {
  std::size_t characters = 0;
  std::size_t digits = 0;
  std::string kept;
  forEachCharacter(raw, [&](gunichar c, std::string_view bytes) {
    if (isUnicodeSpace(c) || c == '-') return;
    kept.append(bytes);
    ++characters;
    if (c >= '0' && c <= '9') ++digits;
  });
  if (characters <= 5 || 2 * digits < characters) return std::nullopt;
  return kept;
}

}  // namespace app
