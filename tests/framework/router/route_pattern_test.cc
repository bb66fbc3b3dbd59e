/*
 * Checks route patterns in both directions: match() reads a path into decoded parameters, and
 * build() writes parameters into an encoded path that matches back. Two tables drive these as
 * parameterised tests. Single tests cover refused input, the order of names and matchAt(), which
 * matches a run of segments within a longer list. Literal segments are compared with regard to
 * case, after decoding.
 */
#include <gtest/gtest.h>
#include <router/route_pattern.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

// std::nullopt in expected means that the path does not match, whereas an empty PathParameters
// means a match by a pattern without parameters.
struct MatchCase {
  const char* pattern;
  const char* path;
  std::optional<fw::PathParameters> expected;
};

class RoutePatternMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RoutePatternMatch, GivesTheDecodedParametersOrNone) {
  const auto& c = GetParam();
  EXPECT_EQ(fw::RoutePattern(c.pattern).match(c.path), c.expected) << c.pattern << " against " << c.path;
}

// Paths are split at slashes before decoding, so "x%2Fy" stays one segment and gives "x/y". A plus
// stays a plus, unlike in a query. Empty segments do not count, so doubled and trailing slashes
// change nothing. A broken escape such as "%zz", or an encoded zero byte, makes the whole match
// fail.
INSTANTIATE_TEST_SUITE_P(
    Table, RoutePatternMatch,
    ::testing::Values(
        MatchCase{"/more/drivers/:id", "/more/drivers/12", fw::PathParameters{{"id", "12"}}},
        MatchCase{"/more/drivers/:id", "/more/drivers/a%20b", fw::PathParameters{{"id", "a b"}}},
        MatchCase{"/more/drivers/:id", "/more/drivers/a+b", fw::PathParameters{{"id", "a+b"}}},
        MatchCase{"/more/drivers/:id", "/more/drivers/x%2Fy", fw::PathParameters{{"id", "x/y"}}},
        MatchCase{"/more/drivers/:id", "/more/drivers/%C3%A9t%C3%A9", fw::PathParameters{{"id", "\u00e9t\u00e9"}}},
        MatchCase{"/more/drivers/:id", "/more/drivers/12/", fw::PathParameters{{"id", "12"}}},
        MatchCase{"/more/drivers/:id", "/more//drivers/12", fw::PathParameters{{"id", "12"}}},
        MatchCase{"/more/drivers/:id", "/more/drivers", std::nullopt},
        MatchCase{"/more/drivers/:id", "/more/drivers/12/file", std::nullopt},
        MatchCase{"/more/drivers/:id", "/more/Drivers/12", std::nullopt},
        MatchCase{"/more/drivers/:id", "/more/drivers/%zz", std::nullopt},
        MatchCase{"/more/drivers/:id", "/more/drivers/%00", std::nullopt},
        MatchCase{"/client/orders/:id/trips/:tripId", "/client/orders/5/trips/9",
                  fw::PathParameters{{"id", "5"}, {"tripId", "9"}}},
        MatchCase{"/more/drivers", "/more/%64rivers", fw::PathParameters{}},
        MatchCase{"/", "/", fw::PathParameters{}},
        MatchCase{"/", "", fw::PathParameters{}},
        MatchCase{"/a", "/", std::nullopt},
        MatchCase{"/a/", "/a", fw::PathParameters{}}));

struct BuildCase {
  const char* pattern;
  fw::PathParameters params;
  const char* expected;
};

class RoutePatternBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(RoutePatternBuild, EncodesEachParameterAsOneSegmentAndMatchesBack) {
  const auto& c = GetParam();
  const fw::RoutePattern pattern(c.pattern);
  const std::string path = pattern.build(c.params);
  EXPECT_EQ(path, c.expected);
  // A pattern without a leading slash, such as "trips/:tripId", is relative, so for it the
  // comparison of the text above is the whole test.
  if (pattern.absolute()) {
    EXPECT_EQ(pattern.match(path), c.params);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoutePatternBuild,
    ::testing::Values(BuildCase{"/more/drivers/:id", {{"id", "12"}}, "/more/drivers/12"},
                      BuildCase{"/more/drivers/:id", {{"id", "a b/c"}}, "/more/drivers/a%20b%2Fc"},
                      BuildCase{"/more/drivers/:id", {{"id", "\u00e9"}}, "/more/drivers/%C3%A9"},
                      BuildCase{"/more/drivers/:id", {{"id", "50%+?#"}}, "/more/drivers/50%25%2B%3F%23"},
                      BuildCase{"/client/orders/:id/trips/:tripId", {{"id", "5"}, {"tripId", "9"}},
                                "/client/orders/5/trips/9"},
                      BuildCase{"trips/:tripId", {{"tripId", "9"}}, "trips/9"},
                      BuildCase{"/", {}, "/"}));

TEST(RoutePattern, BuildIgnoresParametersThePatternDoesNotName) {
  EXPECT_EQ(fw::RoutePattern("/more/drivers/:id").build({{"id", "3"}, {"tripId", "9"}}), "/more/drivers/3");
}

TEST(RoutePattern, BuildRefusesMissingOrEmptyParameters) {
  const fw::RoutePattern pattern("/more/drivers/:id");
  EXPECT_THROW(pattern.build({}), std::invalid_argument);
  // An empty value would leave an empty segment, which matching ignores, so the path could not
  // match back. It is refused like a missing one.
  EXPECT_THROW(pattern.build({{"id", ""}}), std::invalid_argument);
  EXPECT_THROW(pattern.build({{"other", "1"}}), std::invalid_argument);
}

TEST(RoutePattern, RefusesAParameterWithoutAName) {
  // The constructor itself throws, so a malformed pattern is found before any path is matched.
  EXPECT_THROW(fw::RoutePattern("/more/:/x"), std::invalid_argument);
  EXPECT_NO_THROW(fw::RoutePattern("/more/:id"));
}

TEST(RoutePattern, MatchAtConsumesItsSegmentsAndAddsParametersOnlyOnSuccess) {
  const std::vector<std::string> segments{"client", "orders", "5", "trips", "9"};
  const fw::RoutePattern child("orders/:id");
  fw::PathParameters params{{"kept", "yes"}};
  // Matching starts exactly at the given index: segment 0 is "client", not "orders", and the
  // pattern does not search further on.
  EXPECT_FALSE(child.matchAt(segments, 0, params));
  // Here "orders" and "5" fit before "x" meets "trips". The id was already within reach when the
  // match failed, yet params must not contain it.
  EXPECT_FALSE(fw::RoutePattern("orders/:id/x").matchAt(segments, 1, params));
  EXPECT_EQ(params, (fw::PathParameters{{"kept", "yes"}}));
  // Two segments are consumed from index 1, so matching of the rest would go on at 1 + 2 = 3. The
  // entry already in params is kept.
  ASSERT_TRUE(child.matchAt(segments, 1, params));
  EXPECT_EQ(params, (fw::PathParameters{{"kept", "yes"}, {"id", "5"}}));
  EXPECT_EQ(child.segmentCount(), 2u);
  // Three segments are wanted from index 3, but only "trips" and "9" are left.
  EXPECT_FALSE(fw::RoutePattern("trips/:tripId/more").matchAt(segments, 3, params));
  // Index 6 is past the end of the five segments and gives a plain false.
  EXPECT_FALSE(child.matchAt(segments, 6, params));
}

TEST(RoutePattern, ReportsItsParameterNamesInOrder) {
  EXPECT_EQ(fw::RoutePattern("/client/orders/:id/trips/:tripId").parameterNames(),
            (std::vector<std::string>{"id", "tripId"}));
  EXPECT_TRUE(fw::RoutePattern("/more/drivers").parameterNames().empty());
}

}  // namespace
