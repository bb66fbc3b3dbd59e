/*
 * Checks the text of one JSON object in a single forward pass and hands its members out as views,
 * with nothing copied or decoded. The loop at the end drives one cursor: it reads a key, picks the
 * kind from the value's first byte, then lets the matching reader check the value and move past
 * it. Nested values go through a recursive reader that checks them whole but reports nothing from
 * inside them. A failed reader may leave the cursor anywhere, so any failure ends the walk.
 */
#include "data/local/row_members.h"

#include <cstddef>

namespace app {

namespace {

// Bounds the recursion, and so the stack. A member's own value is at depth 1 and each bracket adds
// one, so 64 nested arrays pass when the innermost is empty, while a number inside that one would
// be at depth 65 and is refused.
constexpr int kDeepest = 64;

// A cursor over the text; every reader leaves it after what it read, or answers false.
class Walk {
 public:
  explicit Walk(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ == text_.size(); }
  std::size_t at() const { return at_; }
  std::string_view from(std::size_t start) const { return text_.substr(start, at_ - start); }

  void skipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }

  bool take(char c) {
    if (at_ == text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  // The cast keeps bytes from 0x80 up positive, so that no byte can be mistaken for the -1 that
  // marks the end.
  int peek() const { return at_ == text_.size() ? -1 : static_cast<unsigned char>(text_[at_]); }

  // A string, the cursor on its opening quote; `contents` between the quotes.
  bool string(std::string_view& contents, bool& escaped) {
    if (!take('"')) return false;
    const std::size_t start = at_;
    escaped = false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        contents = text_.substr(start, at_ - start);
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        escaped = true;
        // The escape is consumed whole here, so an escaped quote never reaches the test that ends
        // the string.
        if (!escape()) return false;
      } else if (c < 0x80) {
        ++at_;
      } else if (!utf8()) {
        return false;
      }
    }
    return false;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?; `real` when it has a fraction or exponent.
  bool number(bool& real) {
    real = false;
    take('-');
    // Nothing more is read after a leading zero: "012" stops before the 1, and the caller fails
    // there because it expects a comma or a closing bracket.
    if (take('0')) {
    } else if (digits() == 0) {
      return false;
    }
    if (take('.')) {
      real = true;
      if (digits() == 0) return false;
    }
    if (take('e') || take('E')) {
      real = true;
      if (!take('+')) take('-');
      if (digits() == 0) return false;
    }
    return true;
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // Any value, checked whole and skipped.
  bool value(int depth) {
    if (depth > kDeepest) return false;
    std::string_view contents;
    // Receives string's `escaped` or number's `real`; neither matters for a value that is only
    // skipped.
    bool flag = false;
    switch (peek()) {
      case '"':
        return string(contents, flag);
      case '{':
        return nested('}', depth, true);
      case '[':
        return nested(']', depth, false);
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      // Also taken at the end of the text and for any stray byte: number then finds no digit and
      // answers false.
      default:
        return number(flag);
    }
  }

 private:
  std::size_t digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ - start;
  }

  // An object's members or an array's values, the cursor on the opening bracket.
  bool nested(char close, int depth, bool keyed) {
    // Steps over the bracket without testing it; value has already seen it through peek.
    ++at_;
    skipSpace();
    // The only place where a closing bracket may come without a value before it. After a comma the
    // loop demands another member or value, so "[1,]" fails.
    if (take(close)) return true;
    for (;;) {
      if (keyed) {
        std::string_view key;
        bool escaped = false;
        if (!string(key, escaped)) return false;
        skipSpace();
        if (!take(':')) return false;
        skipSpace();
      }
      if (!value(depth + 1)) return false;
      skipSpace();
      if (take(close)) return true;
      if (!take(',')) return false;
      skipSpace();
    }
  }

  int hexDigit() {
    if (at_ == text_.size()) return -1;
    const char c = text_[at_++];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits after "\u"; -1 when they are not.
  int codeUnit() {
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexDigit();
      if (digit < 0) return -1;
      // For "00e9" the unit goes 0, 0, 14, then 14 * 16 + 9 = 233.
      unit = unit * 16 + digit;
    }
    return unit;
  }

  // One escape, the cursor on its backslash. A high surrogate must be followed by the
  // escape of a low one, and a low one may not stand alone.
  bool escape() {
    ++at_;
    if (at_ == text_.size()) return false;
    const char c = text_[at_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        return true;
      case 'u': {
        const int unit = codeUnit();
        if (unit < 0) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        // Lone low surrogates are already refused, so what gets past this line is a high one,
        // 0xD800 to 0xDBFF, which needs its partner.
        if (unit < 0xD800 || unit > 0xDBFF) return true;
        if (!take('\\') || !take('u')) return false;
        const int low = codeUnit();
        // A malformed second escape gives -1, which fails this range test too.
        return low >= 0xDC00 && low <= 0xDFFF;
      }
      default:
        return false;
    }
  }

  // The bounds are narrowed only for the byte after 0xE0, 0xED, 0xF0 or 0xF4, where part of the
  // usual range would be ill formed. After 0xED, for instance, 0xA0 would begin a surrogate.
  bool continuation(unsigned char low = 0x80, unsigned char high = 0xBF) {
    if (at_ == text_.size()) return false;
    const auto c = static_cast<unsigned char>(text_[at_]);
    if (c < low || c > high) return false;
    ++at_;
    return true;
  }

  // One character of two to four bytes, well formed (no overlong form, no surrogate,
  // nothing past U+10FFFF), the cursor on its first byte.
  bool utf8() {
    const auto c = static_cast<unsigned char>(text_[at_++]);
    if (c >= 0xC2 && c <= 0xDF) return continuation();
    if (c == 0xE0) return continuation(0xA0) && continuation();
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return continuation() && continuation();
    if (c == 0xED) return continuation(0x80, 0x9F) && continuation();
    if (c == 0xF0) return continuation(0x90) && continuation() && continuation();
    if (c >= 0xF1 && c <= 0xF3) return continuation() && continuation() && continuation();
    if (c == 0xF4) return continuation(0x80, 0x8F) && continuation() && continuation();
    // Reached by first bytes that cannot start a character: stray continuation bytes, 0xC0 and
    // 0xC1 (overlong), and 0xF5 upwards.
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// A guess from the first byte alone, -1 included. It holds only once the matching reader has
// accepted the value, and Integer stands for everything else until number has run.
RowMember::Kind kindAt(int c) {
  switch (c) {
    case '"':
      return RowMember::Kind::String;
    case '{':
      return RowMember::Kind::Object;
    case '[':
      return RowMember::Kind::Array;
    case 't':
      return RowMember::Kind::True;
    case 'f':
      return RowMember::Kind::False;
    case 'n':
      return RowMember::Kind::Null;
    default:
      return RowMember::Kind::Integer;
  }
}

}  // namespace

// The views given to `each` point into `text`, so they are valid only as long as its characters
// are. A key that occurs twice is reported twice, in order.
bool forEachRowMember(std::string_view text, const std::function<bool(const RowMember&)>& each) {
  Walk walk(text);
  walk.skipSpace();
  if (!walk.take('{')) return false;
  walk.skipSpace();
  if (!walk.take('}')) {
    for (;;) {
      RowMember member;
      bool escapedKey = false;
      // An escaped key is refused because comparing its raw characters with a member name could
      // miss a match.
      if (!walk.string(member.key, escapedKey) || escapedKey) return false;
      walk.skipSpace();
      if (!walk.take(':')) return false;
      walk.skipSpace();
      member.kind = kindAt(walk.peek());
      if (member.kind == RowMember::Kind::String) {
        if (!walk.string(member.value, member.escaped)) return false;
      } else if (member.kind == RowMember::Kind::Integer) {
        const std::size_t start = walk.at();
        bool real = false;
        if (!walk.number(real)) return false;
        member.value = walk.from(start);
        if (real) member.kind = RowMember::Kind::Real;
      } else {
        const std::size_t start = walk.at();
        if (!walk.value(1)) return false;
        member.value = walk.from(start);
      }
      // Called once this member is checked but before the rest of the text is, so `each` may have
      // seen several members when the walk ends in false. Its caller must then discard what it
      // gathered.
      if (!each(member)) return false;
      walk.skipSpace();
      if (walk.take('}')) break;
      if (!walk.take(',')) return false;
      walk.skipSpace();
    }
  }
  walk.skipSpace();
  // Anything but white space after the closing brace makes the answer false.
  return walk.atEnd();
}

}  // namespace app
