#include "data/devices/sim_phone.h"

#include <text/trimmed_text.h>

#include "data/devices/utf8_scan.h"

namespace app {

namespace {

bool asciiDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool mobileLead(char c) { return c == '5' || c == '6' || c == '7'; }

}  // namespace

std::string normalizeSimPhone(std::string_view text) {
  std::string cleaned;
  forEachCharacter(fw::trimmedText(text), [&](gunichar c, std::string_view bytes) {
    if (isUnicodeSpace(c) || c == '-' || c == '.' || c == '(' || c == ')') return;
    cleaned.append(bytes);
  });
  if (cleaned.rfind("00", 0) == 0) return "+" + cleaned.substr(2);
  if (cleaned.size() == 10 && cleaned[0] == '0' && mobileLead(cleaned[1]) && asciiDigits(cleaned))
    return "+213" + cleaned.substr(1);
  if (cleaned.size() == 9 && mobileLead(cleaned[0]) && asciiDigits(cleaned)) return "+213" + cleaned;
  return cleaned;
}

bool isE164(std::string_view number) {
  if (number.size() < 9 || number.size() > 16 || number[0] != '+' || number[1] < '1' || number[1] > '9') return false;
  return asciiDigits(number.substr(1));
}

}  // namespace app
