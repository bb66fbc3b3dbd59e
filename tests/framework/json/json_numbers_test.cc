#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/json/json_sample.h"
#include "json/json_members.h"
#include "json/json_numbers.h"
#include "support/locale_guard.h"

namespace {

using fw::Json;
using json_test::sample;
using testsupport::LocaleGuard;

struct TruncatedCase {
  const char* key;
  std::optional<std::int64_t> expected;
};

class TruncatedNumberTable : public ::testing::TestWithParam<TruncatedCase> {};

TEST_P(TruncatedNumberTable, ReadsIntegersLeniently) {
  const auto& c = GetParam();
  EXPECT_EQ(fw::json::optionalTruncatedNumber(sample(), c.key), c.expected);
  EXPECT_EQ(fw::json::truncatedNumber(sample(), c.key), c.expected.value_or(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, TruncatedNumberTable,
                         ::testing::Values(TruncatedCase{"int", 42}, TruncatedCase{"negInt", -3},
                                           TruncatedCase{"real", 2019}, TruncatedCase{"fraction", 7},
                                           TruncatedCase{"negFraction", -7}, TruncatedCase{"bigReal", std::nullopt},
                                           TruncatedCase{"unsigned", std::nullopt},
                                           TruncatedCase{"numericText", std::nullopt},
                                           TruncatedCase{"yes", std::nullopt}, TruncatedCase{"nothing", std::nullopt},
                                           TruncatedCase{"missing", std::nullopt}, TruncatedCase{"text", std::nullopt}),
                         [](const auto& p) { return std::string(p.param.key); });

struct NumberCase {
  const char* key;
  std::optional<double> expected;
};

class NumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTable, ReadsRealsLeniently) {
  const auto& c = GetParam();
  EXPECT_EQ(fw::json::optionalNumber(sample(), c.key), c.expected);
  EXPECT_EQ(fw::json::number(sample(), c.key), c.expected.value_or(0.0));
}

INSTANTIATE_TEST_SUITE_P(Keys, NumberTable,
                         ::testing::Values(NumberCase{"int", 42.0}, NumberCase{"fraction", 7.9},
                                           NumberCase{"bigReal", 1e30}, NumberCase{"numericText", std::nullopt},
                                           NumberCase{"no", std::nullopt}, NumberCase{"nothing", std::nullopt},
                                           NumberCase{"missing", std::nullopt}),
                         [](const auto& p) { return std::string(p.param.key); });

TEST(JsonNumbers, AValueThatIsNotAnObjectHasNoNumbers) {
  for (const Json& notObject : {Json(nullptr), Json::parse("[1]"), Json("text"), Json(3)}) {
    EXPECT_EQ(fw::json::optionalTruncatedNumber(notObject, "int"), std::nullopt);
    EXPECT_EQ(fw::json::optionalReal(notObject, "int"), std::nullopt);
  }
}

TEST(JsonNumbers, NumberOrTextRulesTableInEveryLocale) {
  struct Case {
    const char* object;
    std::optional<double> real;
    std::optional<std::int64_t> integer;    // integers only, texts of integers
    std::optional<std::int64_t> truncated;  // reals truncated toward zero
    std::optional<std::int64_t> rounded;    // reals rounded, halves away from zero
  };
  const std::vector<Case> cases = {
      {R"({})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": null})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 2019})", 2019.0, 2019, 2019, 2019},
      {R"({"v": "2019"})", 2019.0, 2019, 2019, 2019},
      {R"({"v": " -12 "})", -12.0, -12, -12, -12},
      {R"({"v": "+7"})", 7.0, 7, 7, 7},
      {R"({"v": "+-7"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 2019.0})", 2019.0, std::nullopt, 2019, 2019},
      {R"({"v": "2019.0"})", 2019.0, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 2.9})", 2.9, std::nullopt, 2, 3},
      {R"({"v": -2.9})", -2.9, std::nullopt, -2, -3},
      {R"({"v": 2.5})", 2.5, std::nullopt, 2, 3},
      {R"({"v": -2.5})", -2.5, std::nullopt, -2, -3},
      {R"({"v": 3.5})", 3.5, std::nullopt, 3, 4},
      {R"({"v": 0.49999999999999994})", 0.49999999999999994, std::nullopt, 0, 0},
      {R"({"v": "9.5"})", 9.5, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "9,5"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "1e3"})", 1000.0, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": ".5"})", 0.5, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": ""})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "abc"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "12abc"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "0x10"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": true})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": [1]})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": "99999999999999999999"})", 1e20, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 1e300})", 1e300, std::nullopt, std::nullopt, std::nullopt},
      {R"({"v": 18446744073709551615})", 18446744073709551615.0, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    LocaleGuard guard(locale);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.object);
      const Json object = Json::parse(c.object);
      const Json* value = fw::json::member(object, "v");
      EXPECT_EQ(fw::json::optionalReal(object, "v"), c.real);
      EXPECT_EQ(fw::json::optionalInteger(object, "v"), c.integer);
      EXPECT_EQ(fw::json::truncatedIntegerOf(value), c.truncated);
      EXPECT_EQ(fw::json::optionalTruncatedInteger(object, "v"), c.truncated);
      EXPECT_EQ(fw::json::roundedIntegerOf(value), c.rounded);
    }
  }
}

}  // namespace
