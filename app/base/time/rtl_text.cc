#include "base/time/rtl_text.h"

namespace app {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `pattern` matches at `pos`: 'd' is an ASCII digit, 's' a blank or "T", any
// other character itself. Working on bytes is safe: every byte of a multi-byte UTF-8
// character is outside ASCII, so it can match neither a digit nor a separator.
bool matchesAt(std::string_view text, std::size_t pos, std::string_view pattern) {
  if (text.size() - pos < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = text[pos + i];
    const char p = pattern[i];
    const bool ok = p == 'd' ? isDigit(c) : p == 's' ? (c == ' ' || c == 'T') : c == p;
    if (!ok) return false;
  }
  return true;
}

constexpr std::string_view kDate = "dddd-dd-dd";
constexpr std::string_view kTime = "sdd:dd";

}  // namespace

std::string isolateLeftToRight(std::string_view text) {
  std::string out;
  out.reserve(text.size() + leftToRightIsolate.size() + popDirectionalIsolate.size());
  out += leftToRightIsolate;
  out += text;
  out += popDirectionalIsolate;
  return out;
}

std::string isolateDates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!matchesAt(text, pos, kDate)) {
      out += text[pos++];
      continue;
    }
    std::size_t length = kDate.size();
    if (matchesAt(text, pos + length, kTime)) length += kTime.size();
    out += isolateLeftToRight(text.substr(pos, length));
    pos += length;
  }
  return out;
}

std::string asciiDigits(std::string_view text) {
  // U+0660..U+0669 are D9 A0..D9 A9 in UTF-8, U+06F0..U+06F9 are DB B0..DB B9. A lead
  // byte is never a continuation byte, so a pair found here is always that character.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (i + 1 < text.size() && (lead == 0xD9 || lead == 0xDB)) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      const unsigned char first = lead == 0xD9 ? 0xA0 : 0xB0;
      if (next >= first && next <= first + 9) {
        out += static_cast<char>('0' + (next - first));
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace app
