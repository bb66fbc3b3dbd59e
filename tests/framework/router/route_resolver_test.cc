/*
 * Checks how a requested location is followed through redirects to the page it ends on. For each
 * location the resolver looks for a match in the route tree, asks the global redirect and then the
 * route's own, and starts over with a new target. It stops when no redirect leads elsewhere.
 * Loops, too many hops, unknown locations and throwing redirects end in a match with an error text
 * and no route.
 */
#include <gtest/gtest.h>
#include <router/route_resolver.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/router/test_routes.h"

namespace {

// Redirect rules by path, plus the one rule that needs the extra: "/mfa" stays only when
// the navigation carries a non-empty text.
using Rules = std::map<std::string, std::string>;

// The rules are captured by value, so the returned function stays valid after the argument is
// gone. Returning std::nullopt means that the navigation stays where it is.
fw::GlobalRedirect redirectFrom(Rules rules) {
  return [rules](const fw::RouteMatch& match) -> std::optional<std::string> {
    if (match.path() == "/mfa") {
      const auto* code = match.extra<std::string>();
      if (!code || code->empty()) return "/login";
      return std::nullopt;
    }
    // Throws whatever the rules say, which gives the table a way to test a redirect that fails.
    if (match.path() == "/boom") throw std::runtime_error("boom");
    // Rules are looked up by path alone, so a rule for "/trips" applies whatever query the
    // location has.
    const auto it = rules.find(match.path());
    if (it == rules.end()) return std::nullopt;
    return it->second;
  };
}

struct ResolveCase {
  const char* name;
  Rules rules;
  const char* start;
  std::string extra;  // empty: none
  // Where resolving stopped, which is also checked when the result is an error.
  const char* expectedUri;
  const char* expectedError;  // empty: no error
};

class RouteResolverTable : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(RouteResolverTable, EndsWhereTheRedirectsSettleOrOnAnError) {
  const auto& c = GetParam();
  fw::RouteTree tree(routertest::appRoutes(routertest::noWidget));
  fw::RouteResolver resolver(tree, redirectFrom(c.rules), 5);
  // An empty text selects the call without an extra, so the match then carries none at all, not an
  // empty string.
  const auto match = c.extra.empty() ? resolver.resolve(c.start) : resolver.resolve(c.start, c.extra);
  EXPECT_EQ(match.uri(), c.expectedUri) << c.name;
  EXPECT_EQ(match.error, c.expectedError) << c.name;
  // Error and route exclude each other: a match has a route exactly when it is no error.
  EXPECT_EQ(match.isError(), match.route() == nullptr) << c.name;
}

// Five entries lead from /alerts/1 to /alerts/6, exactly the limit of 5 given to the resolver.
// sixHops() adds one more to go past it.
const Rules fiveHops{{"/alerts/1", "/alerts/2"}, {"/alerts/2", "/alerts/3"}, {"/alerts/3", "/alerts/4"},
                     {"/alerts/4", "/alerts/5"}, {"/alerts/5", "/alerts/6"}};
Rules sixHops() {
  Rules r = fiveHops;
  r["/alerts/6"] = "/alerts/7";
  return r;
}

// An error reports the last target reached: /alerts/7 after the sixth hop, or /login when the loop
// comes back to it. A rule that names its own location counts as staying, not as a loop. Targets
// are parsed like any location, so the plain space in "/map?vehicle=v 1" comes back as a plus.
// "/more/add-device" has its own redirect to "/more/installations/new", which the global one can
// forestall or send further.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteResolverTable,
    ::testing::Values(
        ResolveCase{"no rule stays", {}, "/alerts/1?x=a+b", "", "/alerts/1?x=a+b", ""},
        ResolveCase{"one hop", {{"/trips", "/login"}}, "/trips", "", "/login", ""},
        ResolveCase{"a hop keeps the target's query", {{"/trips", "/map?vehicle=v 1"}}, "/trips", "", "/map?vehicle=v+1", ""},
        ResolveCase{"five hops are allowed", fiveHops, "/alerts/1", "", "/alerts/6", ""},
        ResolveCase{"six hops are an error", sixHops(), "/alerts/1", "", "/alerts/7",
                    "Too many redirects: /alerts/1 -> /alerts/2 -> /alerts/3 -> /alerts/4 -> /alerts/5 -> /alerts/6 -> "
                    "/alerts/7"},
        ResolveCase{"a loop is an error", {{"/login", "/splash"}, {"/splash", "/login"}}, "/login", "", "/login",
                    "Redirect loop: /login -> /splash -> /login"},
        ResolveCase{"a redirect to itself stays", {{"/login", "/login"}}, "/login", "", "/login", ""},
        ResolveCase{"an unmatched location is redirected too", {{"/nowhere", "/login"}}, "/nowhere", "", "/login", ""},
        ResolveCase{"an unmatched location without a rule is an error", {}, "/nowhere?token=t", "",
                    "/nowhere?token=t", "Page not found: /nowhere"},
        ResolveCase{"route redirect then global judges its target", {{"/more/installations/new", "/home"}},
                    "/more/add-device", "", "/home", ""},
        ResolveCase{"route redirect alone", {}, "/more/add-device", "", "/more/installations/new", ""},
        ResolveCase{"global redirect runs before the route's", {{"/more/add-device", "/map"}}, "/more/add-device", "",
                    "/map", ""},
        ResolveCase{"extra decides: text stays", {}, "/mfa", "challenge", "/mfa", ""},
        ResolveCase{"extra decides: none leaves", {}, "/mfa", "", "/login", ""},
        ResolveCase{"a throwing redirect is an error", {{"/trips", "/boom"}}, "/trips", "", "/boom",
                    "Redirect failed at /boom: boom"}));

TEST(RouteResolver, CarriesTheExtraAcrossRedirects) {
  fw::RouteTree tree(routertest::appRoutes(routertest::noWidget));
  fw::RouteResolver resolver(tree, redirectFrom({{"/trips", "/trips/playback"}}), 5);
  // The extra is given only at the start, yet the match reached after the redirect still has it.
  const auto match = resolver.resolve("/trips", std::string("trip-7"));
  EXPECT_EQ(match.uri(), "/trips/playback");
  ASSERT_NE(match.extra<std::string>(), nullptr);
  EXPECT_EQ(*match.extra<std::string>(), "trip-7");
}

TEST(RouteResolver, ALimitOfZeroRefusesTheFirstRedirect) {
  fw::RouteTree tree(routertest::appRoutes(routertest::noWidget));
  fw::RouteResolver resolver(tree, redirectFrom({{"/trips", "/login"}}), 0);
  // With a limit of 0 even one hop is too many, while a location that needs no redirect still
  // resolves.
  EXPECT_TRUE(resolver.resolve("/trips").isError());
  EXPECT_FALSE(resolver.resolve("/login").isError());
}

TEST(RouteResolver, AForwardingRouteThatStaysIsAnError) {
  // The route's redirect captures this flag by reference. Changing it between two calls shows that
  // the redirect is asked anew on each resolve().
  bool forward = false;
  std::vector<fw::Route> routes;
  routes.push_back(fw::Route::page("/target", routertest::noWidget("target")));
  routes.push_back(fw::Route::redirecting("/forward", [&](const fw::RouteMatch&) -> std::optional<std::string> {
    if (forward) return "/target";
    return std::nullopt;
  }));
  fw::RouteTree tree(std::move(routes));
  // An empty function stands for having no global redirect.
  fw::RouteResolver resolver(tree, {}, 5);
  // The pattern matches, but a forwarding route has no page of its own to show, so staying on it
  // is an error.
  EXPECT_EQ(resolver.resolve("/forward").error, "No page at /forward");
  forward = true;
  EXPECT_EQ(resolver.resolve("/forward").uri(), "/target");
}

TEST(RouteResolver, TheGlobalRedirectSeesTheFailedMatchOfAnUnknownLocation) {
  fw::RouteTree tree(routertest::appRoutes(routertest::noWidget));
  std::vector<std::string> seen;
  fw::RouteResolver resolver(
      tree,
      [&](const fw::RouteMatch& match) -> std::optional<std::string> {
        // Records each match the global redirect is given. The expected list shows that it is
        // asked about the unknown location first, before an error is settled, and then again about
        // the target it chose.
        seen.push_back(match.path() + (match.isError() ? " error" : " ok"));
        return match.isError() ? std::optional<std::string>("/login") : std::nullopt;
      },
      5);
  EXPECT_EQ(resolver.resolve("/nowhere").uri(), "/login");
  EXPECT_EQ(seen, (std::vector<std::string>{"/nowhere error", "/login ok"}));
}

}  // namespace
