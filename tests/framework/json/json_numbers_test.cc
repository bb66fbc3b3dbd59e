/*
 * Checks how JSON values become C++ numbers: which kinds are accepted, how fractions are cut or
 * rounded, and what happens out of range. The optional readers give nothing for a value they
 * cannot use, roundedInt gives 0, and the nullable ones throw fw::FormatError when a value is
 * present but unusable. The largest table runs in two locales, since the result must not depend on
 * the decimal separator of the process.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "json/format_error.h"
#include "json/json_members.h"
#include "json/json_numbers.h"
#include "support/locale_guard.h"

namespace {

using fw::Json;
using testsupport::LocaleGuard;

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
  // A JSON real can be cut or rounded to an integer, but a text must spell an integer itself:
  // 2019.0 gives 2019, "2019.0" gives nothing. Such a text may have blanks around it and one sign,
  // so " -12 " is -12 and "+-7" is refused. 0.49999999999999994 must round to 0; adding 0.5 and
  // taking the floor would give 1, because the sum is rounded up to 1.0. Values beyond
  // std::int64_t survive only as reals.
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
  // The decimal separator of fr_FR is a comma, so a reader that follows the locale, as strtod
  // does, would stop at the point in "9.5" and accept "9,5". The guard is declared inside the
  // loop, so it is destroyed before the next locale is set.
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    LocaleGuard guard(locale);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.object);
      const Json object = Json::parse(c.object);
      // This is a null pointer when v is absent or null, so the first two rows also check that the
      // readers taking a pointer accept one.
      const Json* value = fw::json::member(object, "v");
      EXPECT_EQ(fw::json::optionalReal(object, "v"), c.real);
      EXPECT_EQ(fw::json::optionalInteger(object, "v"), c.integer);
      EXPECT_EQ(fw::json::truncatedIntegerOf(value), c.truncated);
      EXPECT_EQ(fw::json::optionalTruncatedInteger(object, "v"), c.truncated);
      EXPECT_EQ(fw::json::roundedIntegerOf(value), c.rounded);
    }
  }
}

TEST(JsonNumbers, FiniteRealsAndTheirRoundedIntsOfEveryKind) {
  struct Case {
    const char* name;
    Json value;  // null stands for the missing member
    std::optional<double> finite;
    int rounded;
  };
  // roundedInt clamps a large value to the range of int, so 1e12 gives the maximum. 1e300 gives 0
  // instead: it is beyond what roundedIntegerOf can hold, so it counts like a value that is no
  // number. The texts "NaN", "Infinity" and "0x10" are listed because common C parsers accept
  // them, while these readers must not.
  const Case cases[] = {
      {"7", 7, 7.0, 7},
      {"\"12.5\"", "12.5", 12.5, 13},
      {"2.5", 2.5, 2.5, 3},
      {"-2.5", -2.5, -2.5, -3},
      {"\"3.4\"", "3.4", 3.4, 3},
      {"\"abc\"", "abc", std::nullopt, 0},
      {"\" 4 \"", " 4 ", 4.0, 4},
      {"\"NaN\"", "NaN", std::nullopt, 0},
      {"\"Infinity\"", "Infinity", std::nullopt, 0},
      {"\"-Infinity\"", "-Infinity", std::nullopt, 0},
      {"\"0x10\"", "0x10", std::nullopt, 0},
      {"\"1e3\"", "1e3", 1000.0, 1000},
      {"1e12", 1e12, 1e12, std::numeric_limits<int>::max()},
      {"-1e12", -1e12, -1e12, std::numeric_limits<int>::min()},
      {"1e300", 1e300, 1e300, 0},
      {"missing", nullptr, std::nullopt, 0},
      {"true", true, std::nullopt, 0},
      {"{}", Json::object(), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json object = Json::object();
    // A null leaves v out of the object, so that row tests an absent member and not a JSON null.
    if (!c.value.is_null()) object["v"] = c.value;
    EXPECT_EQ(fw::json::optionalFiniteReal(object, "v"), c.finite);
    EXPECT_EQ(fw::json::finiteRealOf(fw::json::member(object, "v")), c.finite);
    EXPECT_EQ(fw::json::roundedInt(object, "v"), c.rounded);
  }
}

TEST(JsonNumbers, ANullableCounterRefusesWhatIsNoNumber) {
  const Json answer = Json::parse(
      R"({"int": 4, "real": 3.9, "negative": -3.9, "none": null, "text": "3", "flag": true, "huge": 1e19})");
  EXPECT_EQ(fw::json::nullableTruncatedNumber(answer, "int"), 4);
  EXPECT_EQ(fw::json::nullableTruncatedNumber(answer, "real"), 3);
  EXPECT_EQ(fw::json::nullableTruncatedNumber(answer, "negative"), -3);
  EXPECT_EQ(fw::json::nullableTruncatedNumber(answer, "none"), std::nullopt);
  EXPECT_EQ(fw::json::nullableTruncatedNumber(answer, "absent"), std::nullopt);
  // huge is a number, but 1e19 lies above the largest std::int64_t, about 9.22e18, so it is
  // refused like the text and the flag instead of being clamped.
  for (const char* key : {"text", "flag", "huge"}) {
    SCOPED_TRACE(key);
    EXPECT_THROW(fw::json::nullableTruncatedNumber(answer, key), fw::FormatError);
  }
}

TEST(JsonNumbers, ANullableNumberRefusesWhatIsNoNumber) {
  // A double can hold 1e19, so huge is accepted here, and -3.5 keeps its fraction. The text "3" is
  // refused although optionalReal would read it, because the nullable readers do not parse
  // strings.
  const Json answer = Json::parse(R"({"int": 4, "real": -3.5, "huge": 1e19, "none": null, "text": "3", "flag": true})");
  EXPECT_EQ(fw::json::nullableNumber(answer, "int"), 4.0);
  EXPECT_EQ(fw::json::nullableNumber(answer, "real"), -3.5);
  EXPECT_EQ(fw::json::nullableNumber(answer, "huge"), 1e19);
  EXPECT_EQ(fw::json::nullableNumber(answer, "none"), std::nullopt);
  EXPECT_EQ(fw::json::nullableNumber(answer, "absent"), std::nullopt);
  for (const char* key : {"text", "flag"}) {
    SCOPED_TRACE(key);
    EXPECT_THROW(fw::json::nullableNumber(answer, key), fw::FormatError);
  }
}

}  // namespace
