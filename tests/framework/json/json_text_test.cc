/*
 * Checks the two ways fw turns a Json value into text. textOf covers all kinds of value and is
 * tested by a table, by reading its reals back, and under a locale with a decimal comma. idText
 * has a table of its own and is stricter: strings and numbers give their text, while null,
 * booleans, lists and objects give an empty one.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "json/json_text.h"

namespace {

using fw::Json;

struct TextCase {
  const char* name;
  Json value;
  const char* text;
};

class TextOfTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextOfTable, GivesTheSystemsTextForm) { EXPECT_EQ(fw::textOf(GetParam().value), GetParam().text); }

// Reals are plain from 0.000001 up to 1e20 and take an exponent outside that, as at 1e-7 and 1e21.
// A plain integral real keeps ".0", so 2019.0 stays apart from 2019, but the string "5" and the
// number 5 give the same text.
INSTANTIATE_TEST_SUITE_P(
    Values, TextOfTable,
    ::testing::Values(TextCase{"integer", Json(5), "5"}, TextCase{"negativeInteger", Json(-12), "-12"},
                      TextCase{"zeroInteger", Json(0), "0"},
                      TextCase{"largeUnsigned", Json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
                      TextCase{"integralReal", Json(2019.0), "2019.0"}, TextCase{"tenth", Json(0.1), "0.1"},
                      TextCase{"sumKeepsItsNoise", Json(0.1 + 0.2), "0.30000000000000004"},
                      TextCase{"negativeReal", Json(-2.5), "-2.5"}, TextCase{"zeroReal", Json(0.0), "0.0"},
                      TextCase{"negativeZero", Json(-0.0), "-0.0"},
                      TextCase{"lastPlainPower", Json(1e20), "100000000000000000000.0"},
                      TextCase{"firstExponentPower", Json(1e21), "1e+21"},
                      TextCase{"exponentWithDigits", Json(1.5e300), "1.5e+300"},
                      TextCase{"smallestPlain", Json(0.000001), "0.000001"},
                      TextCase{"smallExponent", Json(1e-7), "1e-7"}, TextCase{"smallWithDigits", Json(1.25e-7), "1.25e-7"},
                      TextCase{"maxDouble", Json(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
                      TextCase{"realWithFraction", Json(36.7525), "36.7525"},
                      TextCase{"string", Json("abc"), "abc"}, TextCase{"numericString", Json("5"), "5"},
                      TextCase{"emptyString", Json(""), ""}, TextCase{"true", Json(true), "true"},
                      TextCase{"false", Json(false), "false"}, TextCase{"null", Json(nullptr), ""},
                      TextCase{"array", Json::parse(R"([1,2.0,"x"])"), R"([1,2.0,"x"])"},
                      TextCase{"objectKeepsOrder", Json::parse(R"({"b":1,"a":2})"), R"({"b":1,"a":2})"}),
    [](const auto& p) { return std::string(p.param.name); });

// These values are built in code because JSON has no way to write them. nlohmann dumps them as
// null, so the names cannot come from its dump.
TEST(TextOf, NonFiniteRealsHaveNames) {
  EXPECT_EQ(fw::textOf(Json(std::nan(""))), "NaN");
  EXPECT_EQ(fw::textOf(Json(std::numeric_limits<double>::infinity())), "Infinity");
  EXPECT_EQ(fw::textOf(Json(-std::numeric_limits<double>::infinity())), "-Infinity");
}

TEST(TextOf, ReadsBackToTheSameReal) {
  // The values are hard to print: 5e-324 is the smallest positive double, and 9007199254740993.0
  // is 2^53 + 1, which is stored as 9007199254740992.
  for (double d : {0.1, 1.0 / 3.0, 123456.789, 5e-324, 9007199254740993.0, 2.2250738585072014e-308}) {
    std::string text = fw::textOf(Json(d));
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
  }
}

TEST(TextOf, IgnoresTheProcessLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because the string setlocale returns may be overwritten by the next call to it.
  std::string saved = previous ? previous : "C";
  bool changed = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  std::string a = fw::textOf(Json(1234.5));
  std::string b = fw::textOf(Json(0.25));
  // Restored before the skip and the checks, since GTEST_SKIP leaves the function and later tests
  // would then run with a decimal comma; strtod above relies on a point.
  std::setlocale(LC_ALL, saved.c_str());
  if (!changed) GTEST_SKIP() << "no decimal-comma locale installed";
  EXPECT_EQ(a, "1234.5");
  EXPECT_EQ(b, "0.25");
}

struct IdCase {
  const char* name;
  Json value;
  const char* text;
};

class IdTextTable : public ::testing::TestWithParam<IdCase> {};

TEST_P(IdTextTable, GivesTheTextOfWhatTheServerSent) { EXPECT_EQ(fw::idText(GetParam().value), GetParam().text); }

// 9007199254740993 must keep its last digit, which a detour through a double would turn into 2. A
// real id keeps its decimal part, so 42.0 and 42 give different ids.
INSTANTIATE_TEST_SUITE_P(Values, IdTextTable,
                         ::testing::Values(IdCase{"string", Json("veh-7"), "veh-7"},
                                           IdCase{"uuid", Json("0b6b0e8a-8a4e-4c59-9d43-5f0f1b1a2c3d"),
                                                  "0b6b0e8a-8a4e-4c59-9d43-5f0f1b1a2c3d"},
                                           IdCase{"integer", Json(42), "42"},
                                           IdCase{"bigInteger", Json(std::int64_t{9007199254740993}), "9007199254740993"},
                                           IdCase{"real", Json(42.0), "42.0"}, IdCase{"fraction", Json(4.5), "4.5"},
                                           IdCase{"null", Json(nullptr), ""}, IdCase{"bool", Json(true), ""},
                                           IdCase{"object", Json::parse(R"({"id":1})"), ""},
                                           IdCase{"array", Json::parse("[1]"), ""}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
