/*
 * Checks how the text of a location is taken apart and put together again. Queries are read into
 * an ordered list of name and value pairs with form decoding, where a plus means a space, and
 * encoded back into one normal form. Locations split into path, query and an extra value that
 * travels beside the text. The path keeps its escapes, so only the query's spelling is normalised.
 */
#include <gtest/gtest.h>
#include <router/route_query.h>
#include <router/route_location.h>

#include <string>

namespace {

using Entries = std::vector<fw::RouteQuery::Entry>;

struct ParseCase {
  const char* query;
  Entries expected;
};

class QueryParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(QueryParse, ReadsPairsInOrderWithFormDecoding) {
  EXPECT_EQ(fw::RouteQuery::parse(GetParam().query).entries(), GetParam().expected) << GetParam().query;
}

// Pairs are split at "&" and then at the first "=" before decoding, so "a=b=c" has the value "b=c"
// and "%26%3D" safely gives "&=". Empty pieces between ampersands are skipped, but "=v" is kept
// with an empty name. Broken escapes stay as written instead of making the parse fail.
INSTANTIATE_TEST_SUITE_P(Table, QueryParse,
                         ::testing::Values(ParseCase{"a=1&b=x+y", {{"a", "1"}, {"b", "x y"}}},
                                           ParseCase{"a=%2B&b=%26%3D", {{"a", "+"}, {"b", "&="}}},
                                           ParseCase{"a=x%20y", {{"a", "x y"}}},
                                           ParseCase{"a&b=", {{"a", ""}, {"b", ""}}},
                                           ParseCase{"&&a=1&", {{"a", "1"}}},
                                           ParseCase{"b=2&a=1&b=3", {{"b", "2"}, {"a", "1"}, {"b", "3"}}},
                                           ParseCase{"a=b=c", {{"a", "b=c"}}},
                                           ParseCase{"=v", {{"", "v"}}},
                                           ParseCase{"k%20ey=v", {{"k ey", "v"}}},
                                           ParseCase{"a=%zz&b=%4", {{"a", "%zz"}, {"b", "%4"}}},
                                           ParseCase{"e=%C3%A9", {{"e", "\u00e9"}}},
                                           ParseCase{"", {}}));

struct EncodeCase {
  fw::RouteQuery query;
  const char* expected;
};

class QueryEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(QueryEncode, FormEncodesWithPlusForSpaceAndReadsBack) {
  const auto& c = GetParam();
  EXPECT_EQ(c.query.encode(), c.expected);
  // Whole queries are compared, so the order of the pairs has to survive the round trip as well as
  // their values.
  EXPECT_EQ(fw::RouteQuery::parse(c.query.encode()), c.query);
}

// A real plus has to become %2B because a bare one already stands for a space. Letters, digits and
// "-", "_", "." and "~" pass unchanged, and an empty value still gets its "=".
INSTANTIATE_TEST_SUITE_P(Table, QueryEncode,
                         ::testing::Values(EncodeCase{{{"q", "a b"}}, "q=a+b"},
                                           EncodeCase{{{"x", "&=+?#%"}}, "x=%26%3D%2B%3F%23%25"},
                                           EncodeCase{{{"\u00e9", "\u00fc"}}, "%C3%A9=%C3%BC"},
                                           EncodeCase{{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
                                           EncodeCase{{{"a", ""}}, "a="},
                                           EncodeCase{{{"safe", "A-z_0.9~"}}, "safe=A-z_0.9~"},
                                           EncodeCase{{}, ""}));

TEST(RouteQuery, GetGivesTheFirstValueAndNoneWhenAbsent) {
  const auto query = fw::RouteQuery::parse("driver=7&vehicle=&driver=8");
  EXPECT_EQ(query.get("driver"), "7");
  // The name is present with an empty value, which must stay distinct from the std::nullopt of a
  // missing name.
  EXPECT_EQ(query.get("vehicle"), "");
  EXPECT_EQ(query.get("missing"), std::nullopt);
  EXPECT_EQ(query.getAll("driver"), (std::vector<std::string>{"7", "8"}));
  EXPECT_TRUE(query.getAll("missing").empty());
}

struct LocationCase {
  const char* uri;
  const char* path;
  Entries query;
  // The text uri() gives after parsing, which may be spelled differently from the input: "v%201"
  // is read as "v 1" and written as "v+1".
  const char* normalised;
};

class RouteLocationParse : public ::testing::TestWithParam<LocationCase> {};

TEST_P(RouteLocationParse, SplitsPathAndQueryAndDropsTheFragment) {
  const auto& c = GetParam();
  const auto location = fw::RouteLocation::parse(c.uri);
  EXPECT_EQ(location.path(), c.path);
  EXPECT_EQ(location.query().entries(), c.query);
  EXPECT_EQ(location.uri(), c.normalised);
}

// The fragment is cut off first, so in "/a#b?c=1" the question mark belongs to it and the query is
// empty. An empty path becomes "/", and a question mark with nothing after it disappears.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteLocationParse,
    ::testing::Values(LocationCase{"/reset?token=a+b#frag", "/reset", {{"token", "a b"}}, "/reset?token=a+b"},
                      LocationCase{"/map?vehicle=v%201", "/map", {{"vehicle", "v 1"}}, "/map?vehicle=v+1"},
                      LocationCase{"/more/drivers/a%20b", "/more/drivers/a%20b", {}, "/more/drivers/a%20b"},
                      LocationCase{"/x?", "/x", {}, "/x"},
                      LocationCase{"", "/", {}, "/"},
                      LocationCase{"?a=1", "/", {{"a", "1"}}, "/?a=1"},
                      LocationCase{"/a#b?c=1", "/a", {}, "/a"}));

TEST(RouteLocation, KeepsTheExtraAndStoresCharactersAsAString) {
  // The extra is passed as a character literal but is read back as std::string. Asking for a type
  // that is not stored gives a null pointer, not an exception.
  const auto text = fw::RouteLocation::parse("/mfa", "challenge");
  ASSERT_NE(text.extraAs<std::string>(), nullptr);
  EXPECT_EQ(*text.extraAs<std::string>(), "challenge");
  EXPECT_EQ(text.extraAs<int>(), nullptr);

  const auto number = fw::RouteLocation::parse("/mfa", 42);
  EXPECT_EQ(number.extraAs<std::string>(), nullptr);
  ASSERT_NE(number.extraAs<int>(), nullptr);
  EXPECT_EQ(*number.extraAs<int>(), 42);

  EXPECT_FALSE(fw::RouteLocation::parse("/mfa").extra().has_value());
  EXPECT_EQ(text.uri(), "/mfa");  // the extra never shows in the text
}

}  // namespace
