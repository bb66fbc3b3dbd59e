#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/trimmed_text.h"

namespace {

TEST(TrimmedText, CutsEveryUnicodeSpaceAtEitherEndOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"   ", ""},
      {" \t\nA1 \r", "A1"},
      {"a  b", "a  b"},                      // inside, kept
      {"\u00a0\u2003Blida\u3000", "Blida"},  // no-break, em and ideographic spaces
      {"\u202b\u0628\u0644\u064a\u062f\u0629 ",
       "\u202b\u0628\u0644\u064a\u062f\u0629"},              // a direction mark is no space
      {std::string("\xff abc "), std::string("\xff abc ")},  // not UTF-8: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fw::trimmedText(c.text), c.trimmed);
  }
}

}  // namespace
