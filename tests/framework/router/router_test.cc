/*
 * Checks the state a router keeps without any widget: a root stack of pages, a stack for each
 * branch of the shell, and the current location. Many tests run a list of navigations and compare
 * a text drawing of the stacks; others compare page keys, where an equal key means that the page
 * itself stayed. The redirect tests share a Session with the router, change it after the router is
 * made and then navigate, refresh or emit a signal to have the location judged again.
 */
#include <async/broadcast.h>
#include <gtest/gtest.h>
#include <router/router.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/router/test_routes.h"

namespace {

using routertest::describe;
using routertest::describeBranch;

// Options over the shared routes. The default start "/splash" lies outside the shell, so a router
// made this way has no current branch yet.
fw::RouterOptions options(fw::GlobalRedirect redirect = {}, std::string initial = "/splash") {
  fw::RouterOptions o;
  o.routes = routertest::appRoutes(routertest::noWidget);
  o.redirect = std::move(redirect);
  o.initialLocation = std::move(initial);
  return o;
}

// Runs "go /x", "push /x", "replace /x", "pop", "select N", "detach name" in order.
void run(fw::Router& router, const std::vector<std::string>& operations) {
  // An unknown verb ends this function through FAIL(), which needs a void return type. The calling
  // test still goes on to its own checks.
  for (const auto& op : operations) {
    // Splits at white space into a verb and one argument, so locations in the tables cannot hold a
    // plain space. For "pop" the argument stays empty.
    std::istringstream in(op);
    std::string verb, arg;
    in >> verb >> arg;
    if (verb == "go")
      router.go(arg);
    else if (verb == "push")
      router.push(arg);
    else if (verb == "replace")
      router.replace(arg);
    else if (verb == "pop")
      router.pop();
    else if (verb == "select")
      router.selectBranch(std::stoul(arg));
    else if (verb == "detach")
      router.pushDetached(arg, routertest::noWidget(arg));
    else
      FAIL() << "unknown operation " << op;
  }
}

// A row of operations and the state they should end in. In the drawing " | " separates root pages,
// "shell(b3: ...)" shows the pages of the current branch, "!error" is an error page and
// "detached(...)" a detached one. The location is compared apart from the stack, because a
// detached page on top does not change it.
struct StackCase {
  const char* name;
  std::vector<std::string> operations;
  const char* stack;
  const char* location;
};

class RouterStackTable : public ::testing::TestWithParam<StackCase> {};

TEST_P(RouterStackTable, EndsWithTheseStacks) {
  const auto& c = GetParam();
  fw::Router router(options());
  run(router, c.operations);
  EXPECT_EQ(describe(router.stack()), c.stack) << c.name;
  EXPECT_EQ(router.location().uri(), c.location) << c.name;
}

// go builds a page for each step of the chain, so "/more/drivers/12" gives three pages. push adds
// only the innermost page: from "/more", pushing "/more/drivers/3" gives two, and pushing
// "/chat/4" from home opens branch 2 with that page alone. Pushing a branch route over a root page
// or a detached page removes what covers the shell. replace swaps the top page within the same
// navigator and otherwise acts as go, so "/chat/2" then has "/chat" below it.
INSTANTIATE_TEST_SUITE_P(
    Table, RouterStackTable,
    ::testing::Values(
        StackCase{"initial", {}, "/splash", "/splash"},
        StackCase{"go builds the chain", {"go /more/drivers/12"}, "shell(b3: /more /more/drivers /more/drivers/12)",
                  "/more/drivers/12"},
        StackCase{"go outside the shell", {"go /more/drivers/12", "go /alerts/5"}, "/alerts | /alerts/5", "/alerts/5"},
        StackCase{"go keeps the query on the inner page", {"go /alerts/5?x=a+b"}, "/alerts | /alerts/5?x=a+b",
                  "/alerts/5?x=a+b"},
        StackCase{"push on the root", {"go /alerts", "push /trips"}, "/alerts | /trips", "/trips"},
        StackCase{"push in a branch", {"go /more", "push /more/drivers/3"}, "shell(b3: /more /more/drivers/3)",
                  "/more/drivers/3"},
        StackCase{"push above the shell", {"go /home", "push /alerts"}, "shell(b0: /home) | /alerts", "/alerts"},
        StackCase{"push a branch route over a root page",
                  {"go /more", "push /alerts", "push /more/drivers/3"},
                  "shell(b3: /more /more/drivers/3)", "/more/drivers/3"},
        StackCase{"push into another branch", {"go /home", "push /chat/4"}, "shell(b2: /chat/4)", "/chat/4"},
        StackCase{"push opens the shell above a root page", {"go /login", "push /home"}, "/login | shell(b0: /home)",
                  "/home"},
        StackCase{"push an unknown location", {"go /home", "push /nowhere"}, "shell(b0: /home) | !error", "/nowhere"},
        StackCase{"pop in a branch", {"go /more/drivers/12", "pop"}, "shell(b3: /more /more/drivers)", "/more/drivers"},
        StackCase{"pop back to the shell", {"go /home", "push /alerts", "pop"}, "shell(b0: /home)", "/home"},
        StackCase{"pop never empties a branch", {"go /home", "pop", "pop"}, "shell(b0: /home)", "/home"},
        StackCase{"pop never empties the root", {"go /login", "pop"}, "/login", "/login"},
        StackCase{"pop the shell off the root", {"go /login", "push /home", "pop"}, "/login", "/login"},
        StackCase{"pop an error page", {"go /home", "push /nowhere", "pop"}, "shell(b0: /home)", "/home"},
        StackCase{"replace in a branch", {"go /more/drivers", "replace /more/drivers/4"},
                  "shell(b3: /more /more/drivers/4)", "/more/drivers/4"},
        StackCase{"replace on the root", {"go /alerts/1", "replace /alerts/2"}, "/alerts | /alerts/2", "/alerts/2"},
        StackCase{"replace across navigators goes", {"go /home", "replace /alerts"}, "/alerts", "/alerts"},
        StackCase{"replace into another branch goes", {"go /more/drivers/1", "replace /chat/2"},
                  "shell(b2: /chat /chat/2)", "/chat/2"},
        StackCase{"go to an unknown location", {"go /more/drivers/12", "go /nowhere"}, "!error", "/nowhere"},
        StackCase{"select another branch", {"go /more/drivers/12", "select 1"}, "shell(b1: /map)", "/map"},
        StackCase{"select back restores the stack", {"go /more/drivers/12", "select 1", "select 3"},
                  "shell(b3: /more /more/drivers /more/drivers/12)", "/more/drivers/12"},
        StackCase{"select the current branch resets it", {"go /more/drivers/12", "select 3"}, "shell(b3: /more)",
                  "/more"},
        StackCase{"go within the shell keeps other branches", {"go /more/drivers/12", "go /map", "select 3"},
                  "shell(b3: /more /more/drivers /more/drivers/12)", "/more/drivers/12"},
        StackCase{"leaving the shell forgets the branches",
                  {"go /more/drivers/12", "go /login", "go /home", "select 3"}, "shell(b3: /more)", "/more"},
        StackCase{"select under a root page shows the branch as left",
                  {"go /more/drivers", "push /alerts", "select 3"}, "shell(b3: /more /more/drivers)", "/more/drivers"},
        StackCase{"a detached page goes above the shell", {"go /home", "detach /more/drivers/12"},
                  "shell(b0: /home) | detached(/more/drivers/12)", "/home"},
        StackCase{"pop removes a detached page", {"go /home", "detach /more/drivers/12", "pop"}, "shell(b0: /home)",
                  "/home"},
        StackCase{"a pushed branch route covers a detached page", {"go /more", "detach /x", "push /more/drivers/3"},
                  "shell(b3: /more /more/drivers/3)", "/more/drivers/3"},
        StackCase{"go drops a detached page", {"go /home", "detach /x", "go /alerts"}, "/alerts", "/alerts"},
        StackCase{"a detached page over a root page", {"go /alerts/4", "detach /x"}, "/alerts | /alerts/4 | detached(/x)",
                  "/alerts/4"},
        StackCase{"the forwarding route lands on its target", {"go /more/add-device"},
                  "shell(b3: /more /more/installations /more/installations/new)", "/more/installations/new"}));

TEST(Router, ThreePagesDeepSurviveASwitchToAnotherBranchAndBack) {
  fw::Router router(options());
  // Pushing "/map?vehicle=3" stacks a second page over "/map", since this route makes a new page
  // when its query differs.
  run(router, {"go /more", "push /more/drivers", "push /more/drivers/12", "select 1", "push /map?vehicle=3"});
  // Copied, so that the keys can be compared after the later navigation.
  const auto keys = router.stack().branch(3);
  EXPECT_EQ(describeBranch(router.stack(), 1), "b1: /map /map?vehicle=3");
  run(router, {"select 3"});
  ASSERT_EQ(router.stack().branch(3).size(), 3u);
  // Equal keys prove that the same three pages came back, not new pages with the same locations.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(router.stack().branch(3)[i].key, keys[i].key);
  EXPECT_EQ(describeBranch(router.stack(), 1), "b1: /map /map?vehicle=3");
}

TEST(Router, PagesThatStayKeepTheirKeys) {
  fw::Router router(options());
  router.go("/more/drivers/12");
  // A copy of the pages as they are now, since the next go changes the branch.
  const auto before = router.stack().branch(3);
  router.go("/more/drivers/13");
  const auto& after = router.stack().branch(3);
  ASSERT_EQ(after.size(), 3u);
  // Going from driver 12 to driver 13 shares the steps "/more" and "/more/drivers", which keep
  // their pages. Only the last step differs and gets a new key.
  EXPECT_EQ(after[0].key, before[0].key);
  EXPECT_EQ(after[1].key, before[1].key);
  EXPECT_NE(after[2].key, before[2].key);

  // The shell is itself a page of the root stack. It must keep its key when the current branch
  // changes, or its whole frame would count as a new page.
  const auto shellKey = router.stack().root()[0].key;
  router.selectBranch(3);  // back to "/more": its first page stays
  ASSERT_EQ(router.stack().branch(3).size(), 1u);
  EXPECT_EQ(router.stack().branch(3)[0].key, before[0].key);
  router.go("/home");
  EXPECT_EQ(router.stack().root()[0].key, shellKey);

  router.go("/alerts");
  const auto alertsKey = router.stack().top().key;
  router.go("/alerts");  // the same location again: nothing is rebuilt
  EXPECT_EQ(router.stack().top().key, alertsKey);
  router.go("/alerts", std::string("extra"));  // an extra always makes a new page
  EXPECT_NE(router.stack().top().key, alertsKey);
}

// The location is split over three root pages. The outer two get their bare path and the
// parameters known up to that step, while the query and the extra belong to the innermost page.
TEST(Router, OnlyTheInnerPageCarriesTheQueryAndTheExtra) {
  fw::Router router(options());
  router.go("/client/orders/5/trips/9?focus=a+b", std::string("from-map"));
  const auto& root = router.stack().root();
  ASSERT_EQ(root.size(), 3u);
  EXPECT_EQ(root[0].match.uri(), "/client");
  EXPECT_EQ(root[1].match.uri(), "/client/orders/5");
  EXPECT_EQ(root[1].match.params, (fw::PathParameters{{"id", "5"}}));
  EXPECT_FALSE(root[1].match.location.extra().has_value());
  EXPECT_EQ(root[2].match.pathParameter("tripId"), "9");
  // A "+" in the query is read as a space, so "a+b" gives "a b".
  EXPECT_EQ(root[2].match.queryParameter("focus"), "a b");
  // extra<T>() gives a pointer that is null when there is no extra of that type, so it is checked
  // before it is read.
  ASSERT_NE(root[2].match.extra<std::string>(), nullptr);
  EXPECT_EQ(*root[2].match.extra<std::string>(), "from-map");
  EXPECT_EQ(root[2].match.route()->name(), "track");
}

TEST(Router, ExtrasReachTheMatchByKind) {
  fw::Router router(options());
  // A string literal given as an extra has to be readable as std::string, the type that pages ask
  // for.
  router.go("/mfa", "challenge");
  ASSERT_NE(router.location().extra<std::string>(), nullptr);
  EXPECT_EQ(*router.location().extra<std::string>(), "challenge");
  router.push("/trips/playback", 7);
  // The type must fit: the int 7 is not visible to code that asks for a string.
  EXPECT_EQ(router.location().extra<std::string>(), nullptr);
  ASSERT_NE(router.location().extra<int>(), nullptr);
  EXPECT_EQ(*router.location().extra<int>(), 7);
}

TEST(Router, PopReportsWhetherItMoved) {
  fw::Router router(options());
  // This makes two pages in the branch, "/more" and "/more/drivers", so exactly one pop can move.
  // The second gives false and leaves the location as it is.
  router.go("/more/drivers");
  EXPECT_TRUE(router.canPop());
  EXPECT_TRUE(router.pop());
  EXPECT_FALSE(router.canPop());
  EXPECT_FALSE(router.pop());
  EXPECT_EQ(router.location().uri(), "/more");
}

TEST(Router, SelectBranchRefusesWithoutAShellOrOutOfRange) {
  fw::Router router(options());
  // At "/splash" there is no shell on the stack, so even a valid index is refused.
  EXPECT_THROW(router.selectBranch(0), std::logic_error);
  router.go("/home");
  // The branches run from 0 to 3. After this refusal the router must still accept a valid index.
  EXPECT_THROW(router.selectBranch(4), std::out_of_range);
  EXPECT_NO_THROW(router.selectBranch(2));
  EXPECT_EQ(router.location().uri(), "/chat");
}

TEST(Router, TellsListenersOfEveryChangeOfLocation) {
  // The listeners subscribe after the router is made, so the initial location is not among the
  // recorded ones.
  fw::Router router(options());
  std::vector<std::string> seen;
  int stackEvents = 0;
  auto a = router.locationChanges().subscribe([&](const fw::RouteMatch& m) { seen.push_back(m.uri()); });
  auto b = router.stackChanges().subscribe([&](const fw::RouterStack&) { ++stackEvents; });
  router.go("/more/drivers/12");
  router.go("/more/drivers/12");  // the same page: no change of location
  router.pop();
  router.selectBranch(1);
  router.selectBranch(3);
  router.push("/alerts");
  router.pop();
  router.pop();
  router.pop();  // on the first page: nothing moves, nothing is told
  EXPECT_EQ(seen, (std::vector<std::string>{"/more/drivers/12", "/more/drivers", "/map", "/more/drivers", "/alerts",
                                            "/more/drivers", "/more"}));
  // Of the nine calls, seven change the location and the last pop does nothing. The repeated go is
  // the eighth event: it tells the stack listeners although the location stayed the same.
  EXPECT_EQ(stackEvents, 8);
}

TEST(Router, ADetachedPageLeavesTheLocationAlone) {
  fw::Router router(options());
  router.go("/more/drivers");
  std::vector<std::string> seen;
  int stackEvents = 0;
  auto a = router.locationChanges().subscribe([&](const fw::RouteMatch& m) { seen.push_back(m.uri()); });
  auto b = router.stackChanges().subscribe([&](const fw::RouterStack&) { ++stackEvents; });
  router.pushDetached("/more/drivers/12", routertest::noWidget("file"));
  EXPECT_EQ(router.location().uri(), "/more/drivers");
  // The detached page carries its own location in its match, while the router's location stays
  // that of the page below.
  EXPECT_EQ(router.stack().top().kind, fw::RoutePage::Kind::detached);
  EXPECT_EQ(router.stack().top().match.path(), "/more/drivers/12");
  EXPECT_TRUE(router.canPop());
  EXPECT_TRUE(router.pop());
  EXPECT_TRUE(seen.empty());
  // One event for the push and one for the pop; the location listener heard neither.
  EXPECT_EQ(stackEvents, 2);
  // A detached page is built by the builder passed with it, so an empty one is refused at the call
  // and not when the page is shown.
  EXPECT_THROW(router.pushDetached("/x", {}), std::invalid_argument);
}

TEST(Router, AListenerMayNavigateWhileBeingTold) {
  fw::Router router(options());
  std::vector<std::string> first, second;
  auto a = router.locationChanges().subscribe([&](const fw::RouteMatch& m) {
    first.push_back(m.uri());
    // Navigates only on "/trips". The nested go tells this listener again with "/login", where the
    // condition ends the loop.
    if (m.path() == "/trips") router.go("/login");
  });
  auto b = router.locationChanges().subscribe([&](const fw::RouteMatch& m) { second.push_back(m.uri()); });
  router.go("/trips");
  EXPECT_EQ(router.location().uri(), "/login");
  EXPECT_EQ(first, (std::vector<std::string>{"/trips", "/login"}));
  // The second listener must hear "/trips" before "/login" too. If the nested change were told in
  // the middle of the first round, it would hear them in reverse and end with a stale location.
  EXPECT_EQ(second, (std::vector<std::string>{"/trips", "/login"}));
}

TEST(Router, TheInitialLocationPassesTheRedirect) {
  // The table has no route for "/", so the redirect is also asked about locations that match
  // nothing and can still send them to a real page.
  fw::Router router(options([](const fw::RouteMatch& m) -> std::optional<std::string> {
    if (m.path() == "/") return "/splash";
    return std::nullopt;
  }, "/"));
  EXPECT_EQ(router.location().uri(), "/splash");
}

// A redirect like the application's: signed out, everything but the entry pages goes to
// "/login"; signed in, the entry pages go home and a route without permission goes home.
struct Session {
  // The redirect reads both fields at each call, so a test can change them while the router lives.
  bool signedIn = false;
  std::set<std::string> forbidden;

  fw::GlobalRedirect redirect() {
    // Captures the session by pointer, not by value: the session must outlive the router that
    // holds this redirect.
    return [this](const fw::RouteMatch& m) -> std::optional<std::string> {
      const std::string& path = m.path();
      const bool entry = path == "/login" || path == "/splash";
      // An empty result means that the location may stay. Signed out, the entry pages must give
      // it, or "/login" would redirect to itself.
      if (!signedIn) return entry ? std::nullopt : std::optional<std::string>("/login");
      if (entry) return "/home";
      // The added "/" keeps the comparison to whole segments: "/more/drivers" also forbids
      // "/more/drivers/12", but not "/more/drivers-old".
      for (const auto& f : forbidden)
        if (path == f || path.starts_with(f + "/")) return "/home";
      return std::nullopt;
    };
  }
};

TEST(Router, RefreshKeepsAnAllowedLocationWithEveryStack) {
  Session session;
  session.signedIn = true;
  fw::Router router(options(session.redirect(), "/login"));
  EXPECT_EQ(router.location().uri(), "/home");
  // The push leaves a page in branch 2 and the go then moves to branch 3, so the refresh has both
  // a visible and a hidden stack to preserve.
  run(router, {"push /chat/4", "go /more/drivers/12"});
  const std::string before = describe(router.stack());
  const auto branch2 = router.stack().branch(2);
  const auto topKey = router.stack().top().key;
  int told = 0;
  auto sub = router.locationChanges().subscribe([&](const fw::RouteMatch&) { ++told; });

  session.forbidden = {"/alerts"};  // memberships reloaded: nothing that is open changed
  router.refresh();
  EXPECT_EQ(describe(router.stack()), before);
  EXPECT_EQ(router.stack().top().key, topKey);
  EXPECT_EQ(router.stack().branch(2).size(), branch2.size());
  // The hidden branch must keep its page as well, not only the one on screen.
  EXPECT_EQ(router.stack().branch(2).back().key, branch2.back().key);
  EXPECT_EQ(told, 0);
}

TEST(Router, RefreshMovesWhenTheLocationIsNoLongerAllowed) {
  Session session;
  session.signedIn = true;
  fw::Router router(options(session.redirect(), "/login"));
  router.go("/more/drivers/12");
  session.forbidden = {"/more/drivers"};
  router.refresh();
  EXPECT_EQ(router.location().uri(), "/home");

  // Signing out leads out of the shell, which drops every branch stack, so no page opened before
  // remains for the next sign-in.
  session.signedIn = false;
  router.refresh();
  EXPECT_EQ(describe(router.stack()), "/login");
  EXPECT_EQ(router.currentBranch(), std::nullopt);
  // Asking for a branch while no shell is open gives an empty stack and does not throw.
  EXPECT_TRUE(router.stack().branch(3).empty());
}

TEST(Router, RefreshOnAnErrorPageThatStaysAnErrorDoesNotMove) {
  fw::Router router(options());
  router.go("/nowhere");
  const auto key = router.stack().top().key;
  router.refresh();
  // The same key shows that the error page was left alone and not replaced by an equal one.
  EXPECT_EQ(router.stack().top().key, key);
}

TEST(Router, ASignalRefreshesTheRouterForItsLife) {
  Session session;
  session.signedIn = true;
  fw::Broadcast<int> authChanged;
  {
    // The router lives in an inner block so that its end can be observed on the signal, which
    // outlives it.
    fw::Router router(options(session.redirect(), "/login"));
    router.refreshOn(authChanged);
    router.go("/more/drivers/12");
    session.signedIn = false;
    // Changing the session moves nothing by itself; the location is judged again when the signal
    // is emitted.
    EXPECT_EQ(router.location().uri(), "/more/drivers/12");
    authChanged.emit(1);
    EXPECT_EQ(router.location().uri(), "/login");
    session.signedIn = true;
    authChanged.emit(2);
    EXPECT_EQ(router.location().uri(), "/home");
  }
  // The router's subscription ends with it. One that stayed would call into a destroyed router at
  // the next emit.
  EXPECT_EQ(authChanged.subscriberCount(), 0u);
}

// Branch 3 was allowed when it was left and is forbidden on return. Its restored location
// "/more/drivers/12" passes the redirect again, which leads to "/home" in branch 0.
TEST(Router, SelectingABranchJudgesTheRestoredLocationAgain) {
  Session session;
  session.signedIn = true;
  fw::Router router(options(session.redirect(), "/login"));
  run(router, {"go /more/drivers/12", "select 2"});
  session.forbidden = {"/more/drivers"};
  router.selectBranch(3);
  EXPECT_EQ(router.location().uri(), "/home");
  EXPECT_EQ(router.currentBranch(), 0u);
}

TEST(Router, ATooLongRedirectChainEndsOnTheErrorPage) {
  fw::RouterOptions o = options([](const fw::RouteMatch& m) -> std::optional<std::string> {
    // Each answer asks for the next number and so never settles. The initial "/splash" lacks the
    // prefix, so the router can still be made.
    if (m.path().starts_with("/alerts/")) return "/alerts/" + std::to_string(std::stoi(m.pathParameter("id")) + 1);
    return std::nullopt;
  });
  // Three redirects are followed, from 1 to 4. The fourth, to "/alerts/5", exceeds the limit; the
  // message lists the start, the three followed and the refused one.
  o.redirectLimit = 3;
  fw::Router router(std::move(o));
  router.go("/alerts/1");
  EXPECT_TRUE(router.location().isError());
  EXPECT_EQ(router.location().error, "Too many redirects: /alerts/1 -> /alerts/2 -> /alerts/3 -> /alerts/4 -> /alerts/5");
  // None of the locations passed on the way leaves a page behind.
  EXPECT_EQ(describe(router.stack()), "!error");
}

// "relative" has no leading slash. The exception raised for the table comes out of the router's
// constructor, so no router exists with unusable routes.
TEST(Router, RefusesAMalformedTable) {
  fw::RouterOptions o;
  o.routes.push_back(fw::Route::page("relative", routertest::noWidget("x")));
  EXPECT_THROW(fw::Router router(std::move(o)), std::invalid_argument);
}

}  // namespace
