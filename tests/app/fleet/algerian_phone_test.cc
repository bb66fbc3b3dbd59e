// Phone numbers in every local habit, in their one international form.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/fleet/algerian_phone.h"

TEST(AlgerianPhone, EveryHabitGivesOneForm) {
  struct Case {
    const char* input;
    std::optional<std::string> expected;
  };
  const std::optional<std::string> sample = "+213550123456";
  const std::optional<std::string> none;
  const Case cases[] = {
      {"0550 12 34 56", sample},
      {"(0550) 12 34 56", sample},
      {"0550-12-34-56", sample},
      {"0550.12.34.56", sample},
      {"0550/12/34/56", sample},
      {"  0550123456\t", sample},
      {"550 12 34 56", sample},
      {"+213 550 12 34 56", sample},
      {"00213 550 12 34 56", sample},
      {"213550123456", sample},
      {"\u0660\u0665\u0665\u0660 \u0661\u0662 \u0663\u0664 \u0665\u0666", sample},  // Arabic-Indic
      {"\u06F0\u06F5\u06F5\u06F0\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6", sample},     // Eastern Arabic-Indic
      {"0550\u202F12\u202F34\u202F56", sample},                                     // narrow no-break space
      {"0550\u201312\u201334\u201356", sample},                                     // en dash
      {"0550\u00A012\u2007"
       "34 56",
       sample},
      {"021 23 45 67", "+21321234567"},  // fixed line, nine digits with the trunk 0
      {"21 31 45 67", "+21321314567"},   // a national number beginning with 213 stays national
      {"+33 6 12 34 56 78", "+33612345678"},
      // A trunk 0 after the country code is dropped, from "+213" and from "00213" alike.
      {"+213 0550 12 34 56", sample},
      {"00213 0550 12 34 56", sample},
      {"+2130 21 23 45 67", "+21321234567"},
      // "+2130" not followed by a national number stays an international number.
      {"+2130912345678", "+2130912345678"},
      {"2130550123456", none},
      {"0950123456", none},
      {"0012345", none},
      {"000213550123456", none},
      {"0550_12_34_56", none},
      {"0550 12 34 56 ext", none},
      {"+0550123456", none},
      {"+1234567", none},
      {"+1234567890123456", none},
      {"", none},
      {" -./() ", none},
      {"\xff\xfe", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(app::normalizeAlgerianPhone(c.input), c.expected);
  }
}
