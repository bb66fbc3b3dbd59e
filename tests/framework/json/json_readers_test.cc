/*
 * Drives the lenient readers of fw with tables of keys and expected results. The scalar tables
 * read one shared document by key, and a row's expected optional checks two readers at once: the
 * optional reader must give it as it stands, the plain reader must give it or a default. readList
 * has a table of its own, whose rows carry a whole reply and the list to be found in it. The key
 * or name of a row also becomes part of the test's name, so within a table it must be unique and
 * made of letters, digits or underscores.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/json_readers.h"

namespace {

using fw::Json;

// One document holding every kind of value under a telling key.
const Json& sample() {
  // Parsed at the first call and shared from then on. A changed value here touches several tables:
  // int is expected as "42", as 42, as 42.0 and as no bool.
  static const Json doc = Json::parse(R"({
    "text": "Blida", "emptyText": "", "int": 42, "negInt": -3, "real": 2019.0, "fraction": 7.9,
    "negFraction": -7.9, "bigReal": 1e30, "yes": true, "no": false, "nothing": null,
    "numericText": "12", "list": [1, 2], "object": {"a": 1}, "unsigned": 18446744073709551615
  })");
  return doc;
}

struct StringCase {
  const char* key;
  std::optional<std::string> expected;  // what the optional reader gives; readString gives value_or("")
};

class ReadStringTable : public ::testing::TestWithParam<StringCase> {};

TEST_P(ReadStringTable, ReadsTextsLeniently) {
  const auto& c = GetParam();
  EXPECT_EQ(fw::readOptionalString(sample(), c.key), c.expected);
  EXPECT_EQ(fw::readString(sample(), c.key), c.expected.value_or(""));
}

// A real keeps its decimal part as text, so 2019.0 gives "2019.0" and not "2019". Booleans, null,
// lists and objects give no text, the same as a key the document lacks.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadStringTable,
    ::testing::Values(StringCase{"text", "Blida"}, StringCase{"emptyText", ""}, StringCase{"int", "42"},
                      StringCase{"real", "2019.0"}, StringCase{"fraction", "7.9"}, StringCase{"yes", std::nullopt},
                      StringCase{"nothing", std::nullopt}, StringCase{"missing", std::nullopt},
                      StringCase{"list", std::nullopt}, StringCase{"object", std::nullopt},
                      StringCase{"numericText", "12"}),
    [](const auto& p) { return std::string(p.param.key); });

struct IntCase {
  const char* key;
  std::optional<std::int64_t> expected;
};

class ReadIntTable : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadIntTable, ReadsIntegersLeniently) {
  const auto& c = GetParam();
  EXPECT_EQ(fw::readOptionalInt(sample(), c.key), c.expected);
  EXPECT_EQ(fw::readInt(sample(), c.key), c.expected.value_or(0));
}

// A fraction is cut toward zero: 7.9 gives 7 and -7.9 gives -7, where rounding down would give -8.
// 1e30 and 18446744073709551615 lie above the int64 limit of 9223372036854775807 and give nothing,
// not a clamped or wrapped number.
INSTANTIATE_TEST_SUITE_P(Keys, ReadIntTable,
                         ::testing::Values(IntCase{"int", 42}, IntCase{"negInt", -3}, IntCase{"real", 2019},
                                           IntCase{"fraction", 7}, IntCase{"negFraction", -7},
                                           IntCase{"bigReal", std::nullopt}, IntCase{"unsigned", std::nullopt},
                                           IntCase{"numericText", std::nullopt}, IntCase{"yes", std::nullopt},
                                           IntCase{"nothing", std::nullopt}, IntCase{"missing", std::nullopt},
                                           IntCase{"text", std::nullopt}),
                         [](const auto& p) { return std::string(p.param.key); });

struct DoubleCase {
  const char* key;
  std::optional<double> expected;
};

class ReadDoubleTable : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(ReadDoubleTable, ReadsRealsLeniently) {
  const auto& c = GetParam();
  // Compared without a tolerance: 7.9 in the document and 7.9 in the table both become the double
  // nearest to it.
  EXPECT_EQ(fw::readOptionalDouble(sample(), c.key), c.expected);
  EXPECT_EQ(fw::readDouble(sample(), c.key), c.expected.value_or(0.0));
}

INSTANTIATE_TEST_SUITE_P(Keys, ReadDoubleTable,
                         ::testing::Values(DoubleCase{"int", 42.0}, DoubleCase{"fraction", 7.9},
                                           DoubleCase{"bigReal", 1e30}, DoubleCase{"numericText", std::nullopt},
                                           DoubleCase{"no", std::nullopt}, DoubleCase{"nothing", std::nullopt},
                                           DoubleCase{"missing", std::nullopt}),
                         [](const auto& p) { return std::string(p.param.key); });

struct BoolCase {
  const char* key;
  std::optional<bool> expected;
};

class ReadBoolTable : public ::testing::TestWithParam<BoolCase> {};

TEST_P(ReadBoolTable, IsTrueOnlyForJsonTrue) {
  const auto& c = GetParam();
  // This check alone tells a JSON false from no bool: "no" gives a present false and "nothing" an
  // empty optional, while readBool gives false for both.
  EXPECT_EQ(fw::readOptionalBool(sample(), c.key), c.expected);
  EXPECT_EQ(fw::readBool(sample(), c.key), c.expected.value_or(false));
}

INSTANTIATE_TEST_SUITE_P(Keys, ReadBoolTable,
                         ::testing::Values(BoolCase{"yes", true}, BoolCase{"no", false}, BoolCase{"int", std::nullopt},
                                           BoolCase{"text", std::nullopt}, BoolCase{"nothing", std::nullopt},
                                           BoolCase{"missing", std::nullopt}),
                         [](const auto& p) { return std::string(p.param.key); });

TEST(Readers, AValueThatIsNotAnObjectHasNoMembers) {
  // Asking these values for a member with at() would throw in nlohmann, so the readers have to
  // notice that there is no object and give their defaults.
  for (const Json& notObject : {Json(nullptr), Json::parse("[1]"), Json("text"), Json(3)}) {
    EXPECT_EQ(fw::readString(notObject, "text"), "");
    EXPECT_EQ(fw::readOptionalInt(notObject, "int"), std::nullopt);
    EXPECT_FALSE(fw::readBool(notObject, "yes"));
  }
}

struct ListCase {
  const char* name;
  const char* reply;
  const char* rows;
};

class ReadListTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(ReadListTable, FindsTheRows) {
  // Both sides are parsed, so the comparison is of values and the blanks in the table's texts do
  // not matter.
  EXPECT_EQ(fw::readList(Json::parse(GetParam().reply), "vehicles"), Json::parse(GetParam().rows));
}

// The order is the own key, then data, then items, and a member that is not a list is passed over:
// in ownKeyNotAList vehicles holds an object, so the rows are the [1] of data.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReadListTable,
    ::testing::Values(ListCase{"bareList", R"([{"id":1},{"id":2}])", R"([{"id":1},{"id":2}])"},
                      ListCase{"ownKeyFirst", R"({"data":[1],"vehicles":[2],"items":[3]})", "[2]"},
                      ListCase{"dataBeforeItems", R"({"items":[3],"data":[1]})", "[1]"},
                      ListCase{"itemsLast", R"({"items":[3],"total":1})", "[3]"},
                      ListCase{"ownKeyNotAList", R"({"vehicles":{"a":1},"data":[1]})", "[1]"},
                      ListCase{"noList", R"({"vehicles":null,"data":"x"})", "[]"},
                      ListCase{"null", "null", "[]"}, ListCase{"scalar", "7", "[]"},
                      ListCase{"emptyBareList", "[]", "[]"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadList, AnEmptyOwnKeyFallsBackToDataThenItems) {
  EXPECT_EQ(fw::readList(Json::parse(R"({"":[9],"items":[3]})"), ""), Json::parse("[3]"));
}

}  // namespace
