/*
 * Compares generated CSS text with exact expected strings, from single colours and numbers up to
 * whole rules. Exact text matters because spacing, separators and the decimal point are all part
 * of the result.
 */
#include <gtest/gtest.h>
#include <ui/color.h>
#include <ui/css_writer.h>

#include <clocale>
#include <string>

namespace {

using fw::ui::Color;
using fw::ui::CssWriter;

// Alpha is a percentage: 18 becomes 0.18, 0 still gives an rgba() form, and 150 counts as opaque
// and falls back to hex. The hex text ignores alpha throughout.
TEST(Color, CssTextTable) {
  struct Case {
    Color color;
    std::string hex, css;
  } cases[] = {
      {Color::rgb(0xF79527), "#F79527", "#F79527"},
      {Color::rgb(0xF79527).withAlpha(18), "#F79527", "rgba(247,149,39,0.18)"},
      {Color::rgb(0xFFFFFF).withAlpha(12), "#FFFFFF", "rgba(255,255,255,0.12)"},
      {Color::rgb(0x000000).withAlpha(5), "#000000", "rgba(0,0,0,0.05)"},
      {Color::rgb(0x0B1730).withAlpha(0), "#0B1730", "rgba(11,23,48,0)"},
      {Color::rgb(0x1E3A8A).withAlpha(150), "#1E3A8A", "#1E3A8A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.color.hex(), c.hex);
    EXPECT_EQ(c.color.css(), c.css);
  }
}

// Values are rounded to two decimals and lose trailing zeros, so 1.999 gives "2". A value that
// rounds to zero loses its sign too: -0.001 gives "0".
TEST(CssWriter, NumbersTable) {
  const std::pair<double, std::string> cases[] = {
      {0, "0"}, {14, "14"}, {1.6, "1.6"}, {-0.35, "-0.35"}, {-1.4, "-1.4"}, {0.15, "0.15"}, {1.999, "2"}, {2.25, "2.25"}, {-0.001, "0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(CssWriter::number(value), text) << value;
  EXPECT_EQ(CssWriter::px(-0.35), "-0.35px");
}

TEST(CssWriter, NumbersIgnoreTheProcessLocale) {
  // Copied into a string because the next setlocale call may overwrite the returned text.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) GTEST_SKIP() << "no French locale on this machine";
  EXPECT_EQ(CssWriter::px(1.6), "1.6px");
  EXPECT_EQ(Color::rgb(0xF79527).withAlpha(55).css(), "rgba(247,149,39,0.55)");
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(CssWriter, ScopePrefixesEverySelector) {
  CssWriter css(".ops-dark");
  // An "&" stands for the scope itself, so "&.sheet" joins it without a space; a selector without
  // "&" becomes a descendant of the scope.
  css.rule("&, .card, button.chip:checked , &.sheet", {{"color", "#FFFFFF"}});
  EXPECT_EQ(css.text(), ".ops-dark, .ops-dark .card, .ops-dark button.chip:checked, .ops-dark.sheet {\n  color: #FFFFFF;\n}\n");
}

TEST(CssWriter, UnscopedRulesKeepTheirSelectors) {
  CssWriter css;
  css.rule("entry:focus", {{"border", "2px solid #F79527"}, {"padding", "0 13px"}});
  EXPECT_EQ(css.text(), "entry:focus {\n  border: 2px solid #F79527;\n  padding: 0 13px;\n}\n");
  EXPECT_EQ(CssWriter::families({"Inter", "IBM Plex Sans Arabic"}), "\"Inter\", \"IBM Plex Sans Arabic\"");
}

}  // namespace
