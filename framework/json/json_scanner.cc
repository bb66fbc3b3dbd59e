/*
 * Walks a JSON text by byte offsets and checks its grammar without building a value for the whole.
 * The walk begins at the offset from start, moves past checked bytes through skip, members or
 * items, and finish proves that only blanks remain. Each step takes an offset and returns the next
 * one, so the scanner holds nothing but the text, and its methods can be called again from inside
 * callbacks. A break of the grammar ends the walk with an Invalid that carries an offset. Building
 * a Json with value relies on the part having been passed by such a walk before.
 */
#include "json/json_scanner.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace fw {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lead byte holds the top bits and each later byte six more, so U+20AC becomes E2 82 AC.
// Surrogates are not refused here: string joins or rejects them before it calls this.
void appendUtf8(std::string& out, std::uint32_t codepoint) {
  if (codepoint < 0x80) {
    out += static_cast<char>(codepoint);
  } else if (codepoint <= 0x7FF) {
    out += static_cast<char>(0xC0 | (codepoint >> 6));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else if (codepoint <= 0xFFFF) {
    out += static_cast<char>(0xE0 | (codepoint >> 12));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codepoint >> 18));
    out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  }
}

// The ranges of the bytes after the lead byte `lead` of a well-formed UTF-8 sequence, as
// pairs of lowest and highest; none (count 0) for a byte that leads none.
struct Continuation {
  int count = 0;
  unsigned char ranges[3][2] = {};
};

// The narrower first ranges keep out what a byte count alone would let through: overlong forms
// after E0 and F0, the surrogates D800 to DFFF after ED, and codepoints above 10FFFF after F4. C0
// and C1 could only lead overlong forms, so they get count 0, as a stray continuation byte does.
Continuation continuationOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1, {{0x80, 0xBF}}};
  if (lead == 0xE0) return {2, {{0xA0, 0xBF}, {0x80, 0xBF}}};
  if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return {2, {{0x80, 0xBF}, {0x80, 0xBF}}};
  if (lead == 0xED) return {2, {{0x80, 0x9F}, {0x80, 0xBF}}};
  if (lead == 0xF0) return {3, {{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, {{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}};
  if (lead == 0xF4) return {3, {{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}};
  return {};
}

// A number whose conversion the parser refuses: it turns every number that is not an
// integer of 64 bits into a double and refuses one that overflows.
bool overflows(std::string_view number) {
  // Without an exponent, fewer than 300 digits are far below the largest double.
  if (number.size() < 300 && number.find_first_of("eE") == std::string_view::npos) return false;
  // The C locale's decimal point, whatever the process's locale says.
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  // The conversion needs a terminating null, which a view into the text does not have. 1e400
  // becomes infinity and is refused; 1e-400 underflows to a finite value and passes.
  const std::string copy(number);
  return !std::isfinite(c ? strtod_l(copy.c_str(), nullptr, c) : std::strtod(copy.c_str(), nullptr));
}

}  // namespace

JsonScanner::Invalid::Invalid(std::size_t at) : std::runtime_error("not JSON"), at_(at) {}

std::size_t JsonScanner::blanks(std::size_t at) const {
  while (at < text_.size() && isBlank(text_[at])) ++at;
  return at;
}

std::size_t JsonScanner::start() const {
  std::size_t at = 0;
  if (!text_.empty() && static_cast<unsigned char>(text_[0]) == 0xEF) {
    // No JSON value starts with the byte EF, so a text that does must have the whole byte order
    // mark.
    if (text_.substr(0, 3) != "\xEF\xBB\xBF") throw Invalid(0);
    at = 3;
  }
  at = blanks(at);
  if (at >= text_.size()) throw Invalid(at);
  return at;
}

void JsonScanner::finish(std::size_t end) const {
  const std::size_t at = blanks(end);
  if (at != text_.size()) throw Invalid(at);
}

// Each round takes a run of plain ASCII and then one UTF-8 sequence, one escape or the closing
// quote. Text is appended to `decoded` as it is read, so after an Invalid it may hold the first
// part of the string.
std::size_t JsonScanner::string(std::size_t at, std::string* decoded) const {
  if (kindAt(at) != '"') throw Invalid(at);
  std::size_t pos = at + 1;
  for (;;) {
    // A run of plain ASCII, copied in one piece.
    const std::size_t run = pos;
    while (pos < text_.size()) {
      const auto b = static_cast<unsigned char>(text_[pos]);
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++pos;
    }
    if (decoded) decoded->append(text_.data() + run, pos - run);
    if (pos >= text_.size()) throw Invalid(pos);
    const auto b = static_cast<unsigned char>(text_[pos]);
    if (b == '"') return pos + 1;
    if (b < 0x20) throw Invalid(pos);
    if (b >= 0x80) {
      const Continuation next = continuationOf(b);
      // The sequence's last byte is at pos + count, which must lie inside the text before the loop
      // below reads it.
      if (next.count == 0 || pos + static_cast<std::size_t>(next.count) >= text_.size()) throw Invalid(pos);
      for (int k = 0; k < next.count; ++k) {
        const auto c = static_cast<unsigned char>(text_[pos + 1 + static_cast<std::size_t>(k)]);
        if (c < next.ranges[k][0] || c > next.ranges[k][1]) throw Invalid(pos);
      }
      if (decoded) decoded->append(text_.data() + pos, static_cast<std::size_t>(next.count) + 1);
      pos += static_cast<std::size_t>(next.count) + 1;
      continue;
    }
    // An escape.
    if (pos + 1 >= text_.size()) throw Invalid(pos);
    const char e = text_[pos + 1];
    pos += 2;
    char plain = 0;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        plain = e;
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u':
        break;
      default:
        throw Invalid(pos - 1);
    }
    if (e != 'u') {
      if (decoded) *decoded += plain;
      continue;
    }
    // Takes exactly four hex digits of either case. Its length check also keeps `pos` within the
    // text's size after the step past the digits, so the substr that looks for the low surrogate
    // cannot throw out_of_range.
    auto hex4 = [this](std::size_t from) -> std::uint32_t {
      if (from + 4 > text_.size()) throw Invalid(from);
      std::uint32_t value = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        const int digit = hexValue(text_[from + k]);
        if (digit < 0) throw Invalid(from + k);
        value = value * 16 + static_cast<std::uint32_t>(digit);
      }
      return value;
    };
    std::uint32_t codepoint = hex4(pos);
    pos += 4;
    if (codepoint >= 0xD800 && codepoint <= 0xDBFF) {
      // A high surrogate stands only before a low one.
      if (text_.substr(pos, 2) != "\\u") throw Invalid(pos);
      const std::uint32_t low = hex4(pos + 2);
      if (low < 0xDC00 || low > 0xDFFF) throw Invalid(pos + 2);
      codepoint = 0x10000 + ((codepoint - 0xD800) << 10) + (low - 0xDC00);
      pos += 6;
    } else if (codepoint >= 0xDC00 && codepoint <= 0xDFFF) {
      throw Invalid(pos - 4);
    }
    if (decoded) appendUtf8(*decoded, codepoint);
  }
}

// The digit loops need no bounds check, because kindAt gives a null character past the end. A
// leading 0 ends the integer part, so for 01 the offset of the 1 is returned, and the walk or
// finish refuses it there.
std::size_t JsonScanner::number(std::size_t at) const {
  std::size_t pos = at;
  if (kindAt(pos) == '-') ++pos;
  if (kindAt(pos) == '0') {
    ++pos;
  } else if (isDigit(kindAt(pos))) {
    while (isDigit(kindAt(pos))) ++pos;
  } else {
    throw Invalid(pos);
  }
  if (kindAt(pos) == '.') {
    ++pos;
    if (!isDigit(kindAt(pos))) throw Invalid(pos);
    while (isDigit(kindAt(pos))) ++pos;
  }
  if (kindAt(pos) == 'e' || kindAt(pos) == 'E') {
    ++pos;
    if (kindAt(pos) == '+' || kindAt(pos) == '-') ++pos;
    if (!isDigit(kindAt(pos))) throw Invalid(pos);
    while (isDigit(kindAt(pos))) ++pos;
  }
  if (overflows(text_.substr(at, pos - at))) throw Invalid(at);
  return pos;
}

// `at` must not lie past the end of the text, or substr throws out_of_range instead of Invalid;
// scalar calls this only after it has seen the word's first letter. What follows the word is left
// to the caller, which finds no separator in trueX.
std::size_t JsonScanner::literal(std::size_t at, std::string_view word) const {
  if (text_.substr(at, word.size()) != word) throw Invalid(at);
  return at + word.size();
}

std::size_t JsonScanner::scalar(std::size_t at) const {
  switch (kindAt(at)) {
    case '"':
      return string(at, nullptr);
    case 't':
      return literal(at, "true");
    case 'f':
      return literal(at, "false");
    case 'n':
      return literal(at, "null");
    // Bytes that cannot start a value land here too, as does the end of the text, and number
    // throws for them. This is how skip refuses [1,] at its closing bracket.
    default:
      return number(at);
  }
}

std::size_t JsonScanner::afterKey(std::size_t at) const {
  at = blanks(at);
  if (kindAt(at) != ':') throw Invalid(at);
  return blanks(at + 1);
}

std::size_t JsonScanner::skip(std::size_t at) const {
  // Without recursion, so that no nesting depth can exhaust the stack: `open` holds the
  // brackets of the containers the scanner is inside.
  std::string open;
  std::size_t pos = at;
  for (;;) {
    // A value starts at `pos`.
    const char kind = kindAt(pos);
    if (kind == '{' || kind == '[') {
      const std::size_t inside = blanks(pos + 1);
      const char close = kind == '{' ? '}' : ']';
      if (kindAt(inside) == close) {
        pos = inside + 1;
      } else {
        open += kind;
        // In an object the first key and its colon are passed here, so that the outer loop starts
        // at a value for both kinds of container.
        pos = kind == '{' ? afterKey(string(inside, nullptr)) : inside;
        continue;
      }
    } else {
      pos = scalar(pos);
    }
    // A value ended at `pos`: close what it ended, then find the next value.
    for (;;) {
      // With nothing open, the value that just ended is the one skip was asked for. For
      // [1,{"a":2}] `open` goes from [ to [{, back to [ and then to empty, and the offset after
      // the last bracket is returned.
      if (open.empty()) return pos;
      pos = blanks(pos);
      const char c = kindAt(pos);
      if (c == ',') {
        pos = blanks(pos + 1);
        if (open.back() == '{') pos = afterKey(string(pos, nullptr));
        break;
      }
      if ((c == '}' && open.back() == '{') || (c == ']' && open.back() == '[')) {
        open.pop_back();
        ++pos;
        continue;
      }
      throw Invalid(pos);
    }
  }
}

// The walk goes on from whatever offset the callback returns; if that is the value's start instead
// of its end, the next byte is no separator and Invalid follows. One buffer serves all keys of the
// object, so the view a callback gets holds only until it returns.
std::size_t JsonScanner::members(std::size_t at, const MemberFn& member) const {
  if (kindAt(at) != '{') throw Invalid(at);
  std::size_t pos = blanks(at + 1);
  if (kindAt(pos) == '}') return pos + 1;
  std::string key;
  for (;;) {
    key.clear();
    const std::size_t keyEnd = string(pos, &key);
    pos = blanks(member(key, afterKey(keyEnd)));
    const char c = kindAt(pos);
    if (c == '}') return pos + 1;
    if (c != ',') throw Invalid(pos);
    pos = blanks(pos + 1);
  }
}

// An empty array ends without a call. After a comma `item` is called even when a closing bracket
// comes next, so it falls to the callback's own reader, such as skip, to refuse that.
std::size_t JsonScanner::items(std::size_t at, const ItemFn& item) const {
  if (kindAt(at) != '[') throw Invalid(at);
  std::size_t pos = blanks(at + 1);
  if (kindAt(pos) == ']') return pos + 1;
  for (;;) {
    pos = blanks(item(pos));
    const char c = kindAt(pos);
    if (c == ']') return pos + 1;
    if (c != ',') throw Invalid(pos);
    pos = blanks(pos + 1);
  }
}

// `at` and `end` must enclose exactly one value that a walk has passed, without blanks around it:
// literals are told by their first letter alone, and a string is cut by its first and last byte.
Json JsonScanner::value(std::size_t at, std::size_t end) const {
  const std::string_view part = text_.substr(at, end - at);
  switch (kindAt(at)) {
    case '"': {
      // The string was checked when it was passed, UTF-8 included.
      const std::string_view inner = part.substr(1, part.size() - 2);
      // Without a backslash the bytes between the quotes already are the string's value, so only
      // strings with escapes need a second pass.
      if (inner.find('\\') == std::string_view::npos) return Json(std::string(inner));
      std::string decoded;
      string(at, &decoded);
      return Json(std::move(decoded));
    }
    case 'n':
      return Json(nullptr);
    case 't':
      return Json(true);
    case 'f':
      return Json(false);
    default:
      break;
  }
  // Small integers as the parser types them: unsigned unless negative.
  const char kind = kindAt(at);
  // Eighteen characters cannot overflow a signed 64-bit integer, whose largest value has 19
  // digits. 42 becomes an unsigned value and -42 a signed one; longer numbers, and forms such as
  // 1.0 or 1e3, go to the parser.
  if ((kind == '-' || isDigit(kind)) && part.size() <= 18 && part.find_first_of(".eE") == std::string_view::npos) {
    std::int64_t n = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    if (ec == std::errc() && ptr == part.data() + part.size())
      return part.front() == '-' ? Json(n) : Json(static_cast<std::uint64_t>(n));
  }
  return Json::parse(part);
}

}  // namespace fw
