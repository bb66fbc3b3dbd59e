/*
 * Prepares plates and phone numbers for display: both are trimmed, get ASCII digits and pass
 * through isolatedIn, and blank input returns early as an empty string.
 */
#include "base/i18n/identity_format.h"

#include <text/trimmed_text.h>

#include "base/time/bidi_isolate.h"
#include "base/time/rtl_text.h"

namespace app {
namespace {

// True for an empty text as well; the caller checks the length first.
bool allDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

// "+213" and a national number of eight (fixed lines: 21 44 14 28) or nine digits
// (mobiles: 5 55 12 34 56), grouped by two from the end.
std::string groupedAlgerian(std::string_view national) {
  std::string out = "+213";
  // Nine digits leave a lead of 1, so the first digit stands alone; eight leave 0 and start with a
  // pair.
  const std::size_t lead = national.size() % 2;
  if (lead != 0) out += std::string(" ") + national[0];
  for (std::size_t i = lead; i < national.size(); i += 2) out += std::string(" ") + std::string(national.substr(i, 2));
  return out;
}

}  // namespace

std::string formatPlate(std::string_view plate, std::string_view language) {
  const std::string text = asciiDigits(fw::trimmedText(plate));
  return text.empty() ? text : isolatedIn(language, text);
}

std::string formatPhone(std::string_view phone, std::string_view language) {
  std::string text = asciiDigits(fw::trimmedText(phone));
  if (text.empty()) return text;
  // Used only to recognise the number. If it does not fit, for example with a hyphen or ten digits
  // after +213, `text` keeps its stored spacing.
  std::string compact;
  for (const char c : text)
    if (c != ' ') compact += c;
  if (compact.starts_with("+213")) {
    const std::string_view national = std::string_view(compact).substr(4);
    if ((national.size() == 8 || national.size() == 9) && allDigits(national)) text = groupedAlgerian(national);
  }
  return isolatedIn(language, text);
}

}  // namespace app
