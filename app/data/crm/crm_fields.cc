/*
 * Normalises custom fields and converts their values between JSON and typed text. Keys from stored
 * objects and keys typed by a user go through the same fieldKey(), so both end up in one spelling.
 * Typed answers take their type from the current value, and the number helpers decide when a text
 * may become a number without losing anything. The functions share no state.
 */
#include "data/crm/crm_fields.h"

#include <glib.h>
#include <text/letter_case.h>
#include <text/trimmed_text.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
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
  // The limit counts characters, not bytes, so the cut falls between two characters and the result
  // stays valid UTF-8.
  if (g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) <= count) return text;
  const char* end = g_utf8_offset_to_pointer(text.data(), count);
  return std::string(text.data(), end);
}

// Each run of white space as one "_".
std::string underscored(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  std::string out;
  bool inSpace = false;
  // Stopping at the first NUL is enough, because validating the full length above already refuses
  // a text with a NUL inside.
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
  // Trimming comes first so that outer blanks do not turn into "_", and the cut comes last so that
  // it measures the finished key: " Contract   End " gives "contract_end".
  return firstCharacters(underscored(fw::lowerCasedText(fw::trimmedText(key))), kMaxKeyCharacters);
}

// A number read from the whole of `text` (no blank, no "+", finite); none otherwise. A
// text without a point or exponent that fits gives a whole number.
std::optional<fw::Json> wholeNumber(const std::string& text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (text.find_first_of(".eE") == std::string::npos) {
    long long whole = 0;
    const auto [end, error] = std::from_chars(first, last, whole);
    // Both tests are needed: "12abc" parses but stops early, and a whole number too large for long
    // long reports an error and falls through to the floating-point read below.
    if (error == std::errc() && end == last) return fw::Json(whole);
  }
  double number = 0;
  const auto [end, error] = std::from_chars(first, last, number, std::chars_format::general);
  // from_chars also accepts words such as "inf" and "nan", which JSON numbers cannot hold, hence
  // the finite test.
  if (error != std::errc() || end != last || !std::isfinite(number)) return std::nullopt;
  return fw::Json(number);
}

// True when `text` is the plain decimal form of a number of at most 15 significant digits.
bool plainDecimal(const std::string& text) {
  static const std::regex plain(R"(-?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?)");
  if (!std::regex_match(text, plain) || text == "-0") return false;
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  // Leading zeros are not significant: "0.05" collects "005" and counts as one digit. Up to 15
  // significant digits survive a double unchanged.
  const std::size_t start = digits.find_first_not_of('0');
  return start == std::string::npos || digits.size() - start <= 15;
}

}  // namespace

std::string crmFieldsKey(const std::string& text) { return fieldKey(text); }

std::string crmFieldsText(const fw::Json& value) {
  if (value.is_null()) return {};
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

fw::Json crmFieldsCoerce(const fw::Json& current, const std::string& typed) {
  const std::string text = fw::trimmedText(typed);
  if (current.is_boolean()) return fw::Json(text == "true");
  if (current.is_number()) {
    std::string dotted = text;
    for (char& c : dotted)
      if (c == ',') c = '.';
    // "1,5" becomes 1.5, while "1,234.5" turns into "1.234.5", fails to parse and is stored as
    // typed, with its comma.
    if (auto number = wholeNumber(dotted)) return *number;
    return fw::Json(text);
  }
  if (current.is_null() && plainDecimal(text)) {
    if (auto number = wholeNumber(text)) return *number;
  }
  return fw::Json(text);
}

fw::Json crmFieldsValues(const fw::Json& value) {
  fw::Json fields = fw::Json::object();
  if (!value.is_object()) return fields;
  for (const auto& [rawKey, entry] : value.items()) {
    if (fields.size() >= kMaxFields) break;
    const std::string key = fieldKey(rawKey);
    // Different raw keys can meet here, as "Due Date" and "due  date" both give "due_date". An
    // entry skipped for its value leaves its key free for a later one.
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
