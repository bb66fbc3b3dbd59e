/*
 * Checks the texts made from real numbers under the C locale and under a French one, whose decimal
 * sign is a comma, so the output must keep the point in both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/wire/decimal_text.h"
#include "support/locale_guard.h"

TEST(DecimalText, FixedDecimalsRoundHalvesAwayFromZeroOnTheExactValue) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Values such as 0.25 and 1.125 are exact in binary and therefore true halves, which go away
  // from zero. 1.005 is stored slightly below its written value and gives 1.00. A negative value
  // that rounds to zero keeps its sign.
  const std::vector<Case> cases = {
      {12.345, 1, "12.3"},
      {12.35, 1, "12.3"},  // 12.35 is 12.3499999... in binary
      {0.25, 1, "0.3"},
      {-0.25, 1, "-0.3"},
      {0.75, 1, "0.8"},
      {2.0, 1, "2.0"},
      {9.96, 1, "10.0"},
      {99.95, 1, "100.0"},
      {0.05, 1, "0.1"},
      {7.25, 1, "7.3"},
      {-0.04, 1, "-0.0"},
      {0.0, 1, "0.0"},
      {1234567.0, 1, "1234567.0"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {1.005, 2, "1.00"},
      {1.125, 2, "1.13"},
  };
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    testsupport::LocaleGuard guard(locale);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + std::to_string(c.value));
      EXPECT_EQ(app::wire::fixedDecimals(c.value, c.decimals), c.text);
    }
    EXPECT_EQ(app::wire::shortestReal(36.7539), "36.7539");
    EXPECT_EQ(app::wire::shortestReal(3.0), "3.0");
    EXPECT_EQ(app::wire::shortestReal(-3.0422), "-3.0422");
  }
  EXPECT_EQ(app::wire::fixedDecimals(std::nan(""), 1), "NaN");
}
