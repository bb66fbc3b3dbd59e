/*
 * Checks how a table of routes becomes a tree that matches locations, refuses malformed tables and
 * turns route names back into locations. The table-driven suites run one row per test, through
 * match() or locationOf() on a tree built from the shared application routes. The suite for
 * malformed tables holds functions that make the routes, so building the tree happens inside the
 * assertion. Nothing here needs a widget or a display.
 */
#include <gtest/gtest.h>
#include <router/route_tree.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/router/test_routes.h"

namespace {

using routertest::chainNames;
using Names = std::vector<std::string>;

// One location and the match it should give. The chain lists route names from the outermost to the
// innermost, branch counts the shell's branches from zero and is empty for a route outside the
// shell, and params holds decoded values gathered over the whole chain.
struct ChainCase {
  const char* location;
  Names chain;
  std::optional<std::size_t> branch;
  fw::PathParameters params;
};

class RouteTreeMatch : public ::testing::TestWithParam<ChainCase> {
 protected:
  // The test framework makes a new fixture for each row, so every row gets a tree of its own.
  fw::RouteTree tree{routertest::appRoutes(routertest::noWidget)};
};

TEST_P(RouteTreeMatch, GivesTheChainFromOuterToInner) {
  const auto& c = GetParam();
  const auto match = tree.match(fw::RouteLocation::parse(c.location));
  // Stops here on an error match, whose chain is empty: the comparisons below would only hide the
  // reason printed here.
  ASSERT_FALSE(match.isError()) << match.error;
  EXPECT_EQ(chainNames(match), c.chain);
  EXPECT_EQ(match.branch, c.branch);
  EXPECT_EQ(match.params, c.params);
}

// The query plays no part in choosing a route, and a trailing slash is ignored: "/more/" gives the
// same page as "/more". "/more/installations/new" must reach "installNew" and not "install" with
// the id "new". "/chat/bubble/5" leaves the shell although "/chat/5" stays in branch 2. Values are
// decoded, so "a%20b" gives "a b".
INSTANTIATE_TEST_SUITE_P(
    Table, RouteTreeMatch,
    ::testing::Values(
        ChainCase{"/splash", {"splash"}, std::nullopt, {}},
        ChainCase{"/home", {"shell", "home"}, 0, {}},
        ChainCase{"/map?vehicle=3", {"shell", "map"}, 1, {}},
        ChainCase{"/more/", {"shell", "more"}, 3, {}},
        ChainCase{"/more/drivers/12", {"shell", "more", "drivers", "driver"}, 3, {{"id", "12"}}},
        ChainCase{"/more/installations/new", {"shell", "more", "installations", "installNew"}, 3, {}},
        ChainCase{"/more/installations/7", {"shell", "more", "installations", "install"}, 3, {{"id", "7"}}},
        ChainCase{"/more/installations/7/fix", {"shell", "more", "installations", "install", "fix"}, 3, {{"id", "7"}}},
        ChainCase{"/more/papers/renew?entityType=x", {"shell", "more", "papers", "renew"}, 3, {}},
        ChainCase{"/chat", {"shell", "chat"}, 2, {}},
        ChainCase{"/chat/5", {"shell", "chat", "thread"}, 2, {{"id", "5"}}},
        ChainCase{"/chat/bubble/5", {"bubble"}, std::nullopt, {{"id", "5"}}},
        ChainCase{"/trips", {"trips"}, std::nullopt, {}},
        ChainCase{"/trips/playback", {"playback"}, std::nullopt, {}},
        ChainCase{"/alerts/a%20b", {"alerts", "alert"}, std::nullopt, {{"id", "a b"}}},
        ChainCase{"/client/orders/5/trips/9", {"client", "order", "track"}, std::nullopt, {{"id", "5"}, {"tripId", "9"}}}));

// Paths stay encoded while parameters are decoded, and both grow from step to step: the second
// step knows only "id", the third knows "id" and "tripId".
TEST(RouteTree, EachStepCarriesItsOwnPathAndParameters) {
  fw::RouteTree tree(routertest::appRoutes(routertest::noWidget));
  const auto match = tree.match(fw::RouteLocation::parse("/client/orders/a%20b/trips/9?x=1"));
  // Guards the indexing below, which would run past the end of a shorter chain.
  ASSERT_EQ(match.chain.size(), 3u);
  EXPECT_EQ(match.chain[0].path, "/client");
  EXPECT_EQ(match.chain[1].path, "/client/orders/a%20b");
  EXPECT_EQ(match.chain[1].params, (fw::PathParameters{{"id", "a b"}}));
  EXPECT_EQ(match.chain[2].path, "/client/orders/a%20b/trips/9");
  EXPECT_EQ(match.chain[2].params, (fw::PathParameters{{"id", "a b"}, {"tripId", "9"}}));
  EXPECT_EQ(match.pathParameter("tripId"), "9");
  // An absent path parameter throws, while an absent query parameter is an ordinary case and gives
  // an empty optional.
  EXPECT_THROW(match.pathParameter("missing"), std::out_of_range);
  EXPECT_EQ(match.queryParameter("x"), "1");
  EXPECT_EQ(match.queryParameter("y"), std::nullopt);
}

struct UnknownCase {
  const char* location;
  const char* error;
};

class RouteTreeUnknown : public ::testing::TestWithParam<UnknownCase> {
 protected:
  fw::RouteTree tree{routertest::appRoutes(routertest::noWidget)};
};

// An error match has a null route and an empty chain, so callers must ask isError() before they
// use either. The message leaves out the query, so a token in it does not reach the text:
// "/nowhere?token=secret" reports only "/nowhere".
TEST_P(RouteTreeUnknown, GivesAnErrorMatchWithoutTheQuery) {
  const auto match = tree.match(fw::RouteLocation::parse(GetParam().location));
  EXPECT_TRUE(match.isError());
  EXPECT_EQ(match.error, GetParam().error);
  EXPECT_EQ(match.route(), nullptr);
  EXPECT_TRUE(match.chain.empty());
}

// A route must cover the whole path: "/home/x" fails although "/home" exists. A bad escape such as
// "%zz" does not throw from parse() but comes back as an error match with its own message.
INSTANTIATE_TEST_SUITE_P(Table, RouteTreeUnknown,
                         ::testing::Values(UnknownCase{"/nowhere", "Page not found: /nowhere"},
                                           UnknownCase{"/nowhere?token=secret", "Page not found: /nowhere"},
                                           UnknownCase{"/home/x", "Page not found: /home/x"},
                                           UnknownCase{"/more/drivers/12/extra", "Page not found: /more/drivers/12/extra"},
                                           UnknownCase{"/chat/5/x", "Page not found: /chat/5/x"},
                                           UnknownCase{"/", "Page not found: /"},
                                           UnknownCase{"/more/drivers/%zz", "Malformed location: /more/drivers/%zz"}));

// Gives the route a builder, so that a refused table is refused for the fault its row names and
// not for a missing builder.
fw::Route page(const char* path, std::vector<fw::Route> children = {}) {
  return fw::Route::page(path, routertest::noWidget(path), std::move(children));
}

// Lets a lambda return a braced list of routes: a return type cannot be deduced from the braces
// alone.
std::vector<fw::Route> table(std::vector<fw::Route> routes) { return routes; }

struct BadTable {
  const char* what;
  std::function<std::vector<fw::Route>()> make;
};

class RouteTreeRefuses : public ::testing::TestWithParam<BadTable> {};

// The constructor itself does the checking, so no tree exists for a malformed table.
TEST_P(RouteTreeRefuses, AMalformedTable) {
  EXPECT_THROW(fw::RouteTree tree(GetParam().make()), std::invalid_argument) << GetParam().what;
}

// An initial location must match a route of its own branch: "/b" exists but belongs to the second
// branch, and "/zz" exists nowhere. "/a/:id" cannot serve as a default start because nothing gives
// a value for "id". Names are unique over the whole tree, not just among siblings.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteTreeRefuses,
    ::testing::Values(
        BadTable{"relative top-level route", [] { return table({page("home")}); }},
        BadTable{"absolute child", [] { return table({page("/more", {page("/drivers")})}); }},
        BadTable{"no builder nor redirect", [] { return table({fw::Route::page("/x", {})}); }},
        BadTable{"two shells",
                 [] {
                   // Each shell has a usable branch, so their number is the only thing to refuse.
                   std::vector<fw::Route> routes;
                   routes.push_back(fw::Route::shell({{{page("/a")}, ""}}));
                   routes.push_back(fw::Route::shell({{{page("/b")}, ""}}));
                   return routes;
                 }},
        BadTable{"shell below the top level",
                 [] {
                   std::vector<fw::Route> children;
                   children.push_back(fw::Route::shell({{{page("/b")}, ""}}));
                   return table({page("/a", std::move(children))});
                 }},
        BadTable{"shell without branches", [] { return table({fw::Route::shell({})}); }},
        BadTable{"branch without routes", [] { return table({fw::Route::shell({{{}, "/a"}})}); }},
        BadTable{"relative branch route", [] { return table({fw::Route::shell({{{page("a")}, ""}})}); }},
        BadTable{"initial location outside the branch",
                 [] { return table({fw::Route::shell({{{page("/a")}, "/b"}, {{page("/b")}, ""}})}); }},
        BadTable{"initial location that matches nothing", [] { return table({fw::Route::shell({{{page("/a")}, "/zz"}})}); }},
        BadTable{"first branch route with a parameter and no initial location",
                 [] { return table({fw::Route::shell({{{page("/a/:id")}, ""}})}); }},
        BadTable{"a name given twice", [] {
                   return table({page("/a").named("same"), page("/b", {page("c").named("same")})});
                 }}));

// The table has four branches, so index 4 is the first one out of range.
TEST(RouteTree, BranchInitialLocationsDefaultToTheFirstRoute) {
  fw::RouteTree tree(routertest::appRoutes(routertest::noWidget));
  ASSERT_NE(tree.shell(), nullptr);
  ASSERT_EQ(tree.branchCount(), 4u);
  EXPECT_EQ(tree.initialLocation(0), "/home");
  EXPECT_EQ(tree.initialLocation(1), "/map");
  EXPECT_EQ(tree.initialLocation(3), "/more");
  EXPECT_THROW(tree.initialLocation(4), std::out_of_range);
}

TEST(RouteTree, FirstRouteInDeclarationOrderWins) {
  // Two routes cover "/x/new": the one declared first wins, so a literal listed after a
  // parameter route would never be reached.
  auto routes = table({page("/x", {page(":id").named("param"), page("new").named("literal")})});
  fw::RouteTree tree(std::move(routes));
  // The outer route "/x" was given no name, so it shows up as an empty string.
  EXPECT_EQ(chainNames(tree.match(fw::RouteLocation::parse("/x/new"))), (Names{"", "param"}));
}

struct NamedCase {
  const char* name;
  fw::PathParameters params;
  fw::RouteQuery query;
  const char* expected;
};

class RouteTreeNamed : public ::testing::TestWithParam<NamedCase> {
 protected:
  fw::RouteTree tree{routertest::appRoutes(routertest::noWidget)};
};

TEST_P(RouteTreeNamed, BuildsTheLocationOfANamedRoute) {
  const auto& c = GetParam();
  const std::string location = tree.locationOf(c.name, c.params, c.query);
  EXPECT_EQ(location, c.expected);
  // The way back must lead to the same route, which also shows that the encoded parameters can be
  // parsed again.
  EXPECT_EQ(tree.match(fw::RouteLocation::parse(location)).route()->name(), c.name);
}

// A space is written differently in the two places: "a b" in the path becomes "a%20b", while "1 2"
// in the query becomes "1+2".
INSTANTIATE_TEST_SUITE_P(
    Table, RouteTreeNamed,
    ::testing::Values(NamedCase{"home", {}, {}, "/home"},
                      NamedCase{"driver", {{"id", "a b"}}, {}, "/more/drivers/a%20b"},
                      NamedCase{"fix", {{"id", "7"}}, {}, "/more/installations/7/fix"},
                      NamedCase{"track", {{"id", "5"}, {"tripId", "9"}}, {{"x", "1 2"}}, "/client/orders/5/trips/9?x=1+2"}));

// "driver" has an "id" in its path. Without a value the call throws instead of giving a location
// with a gap in it.
TEST(RouteTree, LocationOfRefusesAnUnknownNameOrAMissingParameter) {
  fw::RouteTree tree(routertest::appRoutes(routertest::noWidget));
  EXPECT_THROW(tree.locationOf("nope"), std::invalid_argument);
  EXPECT_THROW(tree.locationOf("driver"), std::invalid_argument);
}

}  // namespace
