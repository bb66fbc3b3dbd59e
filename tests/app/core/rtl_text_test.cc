/*
 * Pins down how isolateDates, isolateLeftToRight and asciiDigits change text, through tables of
 * input and expected output. Dates get direction marks around them so that they keep their order
 * inside right-to-left text, and Arabic-Indic and Persian digits become ASCII ones. Both tables
 * also hold inputs that must come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/time/rtl_text.h"

namespace app {
namespace {

const std::string L = "\u2066";
const std::string P = "\u2069";

TEST(IsolateDates, WrapsDatesAndDateTimesOnly) {
  // A time joins the isolate after a single space or a T, and only with its hours and minutes, so
  // :30Z stays outside. No word boundary is needed: in 12025-03-02 the first 1 is left out and the
  // rest is wrapped.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Trip ended 2025-03-02 10:15 near the depot", "Trip ended " + L + "2025-03-02 10:15" + P + " near the depot"},
      {"Due 2025-03-02.", "Due " + L + "2025-03-02" + P + "."},
      {"Back at 10:15 today", "Back at 10:15 today"},
      {"2025-03-02T10:15:30Z", L + "2025-03-02T10:15" + P + ":30Z"},
      {"from 2025-03-01 to 2025-03-02 08:00", "from " + L + "2025-03-01" + P + " to " + L + "2025-03-02 08:00" + P},
      {"انتهت الرحلة 2025-03-02 10:15 قرب المستودع",
       "انتهت الرحلة " + L + "2025-03-02 10:15" + P + " قرب المستودع"},
      {"12025-03-02", "1" + L + "2025-03-02" + P},
      {"2025-03-02 1015", L + "2025-03-02" + P + " 1015"},
      {"2025-03-02  10:15", L + "2025-03-02" + P + "  10:15"},
      {"2025-3-2 and 2025/03/02", "2025-3-2 and 2025/03/02"},
      {"٢٠٢٥-٠٣-٠٢", "٢٠٢٥-٠٣-٠٢"},
      {"2025-03-022025-03-03", L + "2025-03-02" + P + L + "2025-03-03" + P},
      {"", ""},
  };
  for (const auto& [text, isolated] : cases) EXPECT_EQ(isolateDates(text), isolated) << text;
}

TEST(IsolateDates, MarksAreTheLeftToRightIsolatePair) {
  EXPECT_EQ(isolateLeftToRight("x"), "\xE2\x81\xA6x\xE2\x81\xA9");
  EXPECT_EQ(std::string(leftToRightIsolate) + std::string(popDirectionalIsolate), "\xE2\x81\xA6\xE2\x81\xA9");
}

TEST(AsciiDigits, ArabicAndPersianDigitsBecomeAscii) {
  // A lone \xD9 or \xDB is the first byte of a two-byte digit whose second byte is cut off; it has
  // to pass through as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\u0661\u0662\u0663\u06F4\u06F5", "12345"},
      {"\u0660\u0669\u06F0\u06F9", "0909"},
      {"\u0664\u0665\u0666\u0667\u0668", "45678"},
      {"\u06F1\u06F2\u06F3\u06F6\u06F7\u06F8", "123678"},
      {"رقم \u0663 من \u06F9", "رقم 3 من 9"},
      {"Truck 12 abc", "Truck 12 abc"},
      // neighbours of the two ranges stay
      {"\u065F\u066A\u066B\u06EF\u06FA", "\u065F\u066A\u066B\u06EF\u06FA"},
      {"2025-\u0660\u0663-\u0660\u0662", "2025-03-02"},
      {"\xD9", "\xD9"},
      {"a\xDB", "a\xDB"},
      {"", ""},
  };
  for (const auto& [text, ascii] : cases) EXPECT_EQ(asciiDigits(text), ascii) << text;
}

}  // namespace
}  // namespace app
