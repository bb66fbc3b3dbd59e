/*
 * Compares cursors without converting them to a number type, which could overflow: each text is
 * cut down to a sign and its significant digits, and these decide.
 */
#include "data/sync/sync_cursor.h"

#include <string>

namespace app {

namespace {

struct Decimal {
  bool negative = false;
  std::string_view digits;  // without leading zeros; empty for zero
};

// An optional sign and at least one digit, nothing else; anything else is zero.
Decimal decimalOf(std::string_view text) {
  Decimal value;
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty()) return {};
  for (char c : rest)
    if (c < '0' || c > '9') return {};
  while (!rest.empty() && rest.front() == '0') rest.remove_prefix(1);
  // Zero carries no sign, so "-0" and "0" compare as equal.
  value.negative = negative && !rest.empty();
  value.digits = rest;
  return value;
}

// Needs digits without leading zeros: "10" then beats "9" by length alone, and only equal lengths
// are compared as text.
int compareMagnitudes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

int compareCursors(std::string_view a, std::string_view b) {
  const Decimal x = decimalOf(a);
  const Decimal y = decimalOf(b);
  if (x.negative != y.negative) return x.negative ? -1 : 1;
  const int magnitude = compareMagnitudes(x.digits, y.digits);
  // Of two negative numbers the one with the larger magnitude is smaller: -5 against -3 gives 1,
  // turned into -1.
  return x.negative ? -magnitude : magnitude;
}

}  // namespace app
