#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "support/locale_guard.h"
#include "text/typed_decimal.h"

namespace {

struct Case {
  std::string text;
  std::optional<double> value;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"12,5", 12.5},
      {"12.5", 12.5},
      {" 40 ", 40.0},
      {"-0,25", -0.25},
      {"+3", 3.0},
      {",5", 0.5},
      {"7.", 7.0},
      {"1e3", 1000.0},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1 234,5", std::nullopt},  // grouping is not a number
      {"NaN", std::nullopt},
      {"inf", std::nullopt},
      {"0x1A", std::nullopt},
      {"1e400", std::nullopt},  // too large for a double
  };
  return table;
}

// The desktops the application runs on: the C locale, a French one (comma as decimal
// point, which strtod and stod follow) and an Algerian Arabic one. None may change a reading.
class TypedDecimalUnder : public testing::TestWithParam<const char*> {};

TEST_P(TypedDecimalUnder, ReadsCommaAndPointAlikeAndRefusesTheRest) {
  testsupport::LocaleGuard desktop(GetParam());
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), GetParam()) << "scripts/setup.sh makes this locale";
  for (const Case& c : cases()) EXPECT_EQ(fw::typedDecimal(c.text), c.value) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Desktops, TypedDecimalUnder, testing::Values("C", "fr_FR.UTF-8", "ar_DZ.UTF-8"));

}  // namespace
