#include "data/fleet/algerian_phone.h"

#include <glib.h>

#include <algorithm>

#include "text/trimmed_text.h"

namespace app {

namespace {

bool isSeparator(gunichar c) {
  switch (c) {
    case 0x00A0:
    case 0x2007:
    case 0x202F:
    case 0x2013:
    case '-':
    case '.':
    case '(':
    case ')':
    case '/':
      return true;
    default:
      return g_unichar_isspace(c) || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR || c == 0xFEFF;
  }
}

// The text's digits as ASCII digits and without its separators; none for a text that is
// not UTF-8.
std::optional<std::string> compacted(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  std::string out;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (c >= 0x0660 && c <= 0x0669) {
      out += static_cast<char>('0' + (c - 0x0660));
    } else if (c >= 0x06F0 && c <= 0x06F9) {
      out += static_cast<char>('0' + (c - 0x06F0));
    } else if (!isSeparator(c)) {
      out.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    }
  }
  return out;
}

bool asciiDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A national number without the trunk 0: a first digit 1 to 8, 8 or 9 digits in all.
bool isNational(std::string_view text) {
  return (text.size() == 8 || text.size() == 9) && asciiDigits(text) && text[0] >= '1' && text[0] <= '8';
}

// "+", a first digit 1 to 9, 8 to 15 digits in all.
bool isInternational(std::string_view text) {
  if (text.size() < 9 || text.size() > 16 || text[0] != '+') return false;
  const std::string_view digits = text.substr(1);
  return asciiDigits(digits) && digits[0] != '0';
}

std::optional<std::string> wrapped(std::string_view national) {
  if (!isNational(national)) return std::nullopt;
  return "+213" + std::string(national);
}

}  // namespace

std::optional<std::string> normalizeAlgerianPhone(std::string_view text) {
  std::optional<std::string> compact = compacted(fw::trimmedText(text));
  if (!compact || compact->empty()) return std::nullopt;
  std::string number = std::move(*compact);
  if (number.starts_with("00") && !number.starts_with("000")) number = "+" + number.substr(2);
  if (number.starts_with("+")) {
    constexpr std::string_view withTrunk = "+2130";
    if (number.starts_with(withTrunk)) {
      if (std::optional<std::string> national = wrapped(std::string_view(number).substr(withTrunk.size())))
        return national;
    }
    if (isInternational(number)) return number;
    return std::nullopt;
  }
  if (!asciiDigits(number)) return std::nullopt;
  if (number.starts_with("213")) {
    if (std::optional<std::string> national = wrapped(std::string_view(number).substr(3))) return national;
  }
  if (number.size() >= 2 && number[0] == '0' && isNational(std::string_view(number).substr(1)))
    return wrapped(std::string_view(number).substr(1));
  return wrapped(number);
}

std::optional<std::string> algerianPhoneError(std::string_view text) {
  if (fw::trimmedText(text).empty()) return std::nullopt;
  if (normalizeAlgerianPhone(text)) return std::nullopt;
  return std::string("driversPhoneInvalid");
}

}  // namespace app
