/*
 * Checks the table that maps routes to permission keys, and the guard that decides from it whether
 * a navigation stays or goes elsewhere. A test describes the user as a RouteAccess, builds a
 * RouteGuard over it and compares the answer; a redirect without a value means the path stays. The
 * redirect also works on a pending route passed by reference, which it may hand out, clear or
 * leave, and can report through a flag that rights turned the path away. Most tests walk a table
 * of cases and trace the row, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/auth/mfa_enrollment_required.h"
#include "navigation/router/route_guard.h"
#include "navigation/router/route_permissions.h"

namespace {

using app::AuthStatus;
using app::RouteAccess;
using app::RouteGuard;

// Stands for a user who holds every key in the table, to show that a refusal does not come from a
// missing key.
std::vector<std::string> allKeys() {
  std::vector<std::string> keys;
  for (auto key : app::routePermissionKeys()) keys.emplace_back(key);
  return keys;
}

// The defaults describe the ordinary user: memberships loaded, at least one present, belonging to
// the organisation. A test names only what departs from that, but the flags are positional, so
// changing `belongs` means writing out the two before it.
RouteAccess signedIn(std::vector<std::string> held, bool loaded = true, bool has = true, bool belongs = true) {
  return RouteAccess{AuthStatus::authenticated, loaded, has, belongs, std::move(held)};
}

// For the statuses without a signed-in user: nothing loaded, no membership and no keys.
RouteAccess withStatus(AuthStatus status) { return RouteAccess{status, false, false, true, {}}; }

// For tests that look at the target alone: the pending route starts empty and is dropped
// afterwards.
std::optional<std::string> redirectOf(const RouteAccess& access, const std::string& path, std::any extra = {}) {
  std::optional<std::string> pending;
  return RouteGuard(access).redirect(path, extra, pending);
}

}  // namespace

TEST(RoutePermissions, TableHoldsItsRoutesOverItsKeys) {
  // The two totals pin the table, so adding or removing a route or a key has to be matched here.
  EXPECT_EQ(app::routePermissions().size(), 74u);
  EXPECT_EQ(app::routePermissionKeys().size(), 59u);
  std::set<std::string_view> routes;
  for (const auto& row : app::routePermissions()) {
    // insert reports false in `second` when the route is already in the set.
    EXPECT_TRUE(routes.insert(row.route).second) << "declared twice: " << row.route;
    EXPECT_TRUE(row.route.starts_with("/")) << row.route;
  }
  EXPECT_EQ(app::requiredPermissionsFor("/call"), std::vector<std::string>{"communications.calls.use"});
  // An empty list is a declared route that asks for no key. An undeclared path gives a list with
  // the sentinel key instead.
  EXPECT_EQ(app::requiredPermissionsFor("/more/sync"), std::vector<std::string>{});
  // Vectors compare element by element, so the order of the keys in the table counts too.
  EXPECT_EQ(app::requiredPermissionsFor("/supply/receipts"),
            (std::vector<std::string>{"purchasing.read", "stock.manage"}));
  EXPECT_EQ(app::requiredPermissionsFor("/home").size(), 32u);
  EXPECT_EQ(app::requiredPermissionsFor("/home").front(), "vehicles.read");
  EXPECT_EQ(app::requiredPermissionsFor("/client"), std::vector<std::string>{"client.portal.use"});
}

TEST(RoutePermissions, LongestDeclaredRouteGovernsAPath) {
  struct Case {
    const char* path;
    // Empty when no declared route covers the path.
    std::optional<std::string_view> governing;
  };
  // A route covers the paths below it only from a slash onwards: "/callsx" begins with both
  // "/call" and "/calls" but belongs to neither. Where several rows fit, the longest wins:
  // "/vehicles/new" has its own row, while "/vehicles/9/live" falls back to "/vehicles".
  const Case cases[] = {
      {"/home", "/home"},
      {"/home/x", std::nullopt},  // exact-only
      {"/more/x", std::nullopt},
      {"/map/1", std::nullopt},
      {"/orgs/2", std::nullopt},
      {"/no-access/3", std::nullopt},
      {"/more", "/more"},
      {"/chat/bubble/7", "/chat"},
      {"/chat/42", "/chat"},
      {"/calls/7/agreement", "/calls"},
      {"/call", "/call"},
      {"/callsx", std::nullopt},
      {"/vehicles/new", "/vehicles/new"},
      {"/vehicles/9/live", "/vehicles"},
      {"/more/installations/new", "/more/installations/new"},
      {"/more/installations/5/fix", "/more/installations"},
      {"/more/drivers/12", "/more/drivers"},
      {"/more/driver", "/more/driver"},
      {"/more/papers/renew", "/more/papers/renew"},
      {"/more/plan/trip/3/media", "/more/plan"},
      {"/more/lab/samples/1", "/more/lab"},
      {"/more/lab/new", "/more/lab/new"},
      {"/quality/nc/5", "/quality"},
      {"/quality/nc/new", "/quality/nc/new"},
      {"/supply/requests/new", "/supply/requests/new"},
      {"/supply/requests/8", "/supply/requests"},
      {"/supply/check/4", "/supply/check"},
      {"/client/orders/1/trips/2", "/client"},
      {"/trips/playback", "/trips/playback"},
      {"/alerts/5", "/alerts"},
      {"/mfa", std::nullopt},
      {"/login", std::nullopt},
      {"/", std::nullopt},
      {"/homework", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(app::guardedRouteFor(c.path), c.governing);
    EXPECT_EQ(app::appAllowsRoute(c.path), c.governing.has_value());
    if (!c.governing) {
      // The sentinel is the only key returned, which is what makes an undeclared path fail the
      // ordinary key check.
      EXPECT_EQ(app::requiredPermissionsFor(c.path), std::vector<std::string>{std::string(app::kRouteNotDeclared)});
    }
  }
}

TEST(RouteGuard, RouteAllowedNeedsADeclaredRouteAndOneHeldKey) {
  struct Case {
    std::vector<std::string> held;
    const char* path;
    bool allowed;
  };
  // One key out of a row's list is enough: "stock.manage" alone opens "/supply/receipts/3". Rights
  // do not pass down from a shorter row, so "vehicles.read" opens "/vehicles/9/live" but not
  // "/vehicles/new", which has a row and keys of its own.
  const Case cases[] = {
      {{}, "/more", true},
      {{}, "/more/settings", true},
      {{}, "/home", false},
      {{}, "/more/x", false},
      {allKeys(), "/more/x", false},  // the sentinel is held by nobody
      {allKeys(), "/home/x", false},
      {{"gps.live.read_assigned"}, "/map", true},
      {{"gps.live.read_assigned"}, "/home", true},
      {{"vehicles.read"}, "/vehicles/9/live", true},
      {{"vehicles.read"}, "/vehicles/new", false},
      {{"vehicles.create"}, "/vehicles/new", true},
      {{"communications.agreements.confirm"}, "/call", false},
      {{"communications.agreements.confirm"}, "/calls/7/agreement", true},
      {{"communications.messages.use"}, "/chat/bubble/7", true},
      {{"stock.manage"}, "/supply/receipts/3", true},
      {{"purchasing.read"}, "/supply/valuation", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RouteGuard(signedIn(c.held)).routeAllowed(c.path), c.allowed);
  }
}

TEST(RouteGuard, HomeFollowsBelongingMembershipsAndPermissions) {
  struct Case {
    const char* name;
    RouteAccess access;
    const char* home;
  };
  // Loading outweighs the rest: even a user marked as not belonging has "/home" until the
  // memberships are there. Once they are loaded, not belonging outweighs a held home key. Among
  // those who belong, a home key leads to "/home", the client portal key to "/client", and neither
  // of them to "/no-access".
  const Case cases[] = {
      {"memberships loading", signedIn({}, false, false), "/home"},
      {"no membership at all", signedIn({}, true, false), "/home"},
      {"a home key", signedIn({"lab.read"}), "/home"},
      {"client portal only", signedIn({"client.portal.use"}), "/client"},
      {"neither", signedIn({"reports.export"}), "/no-access"},
      {"does not belong", signedIn({"vehicles.read"}, true, true, false), "/no-access"},
      {"does not belong, still loading", signedIn({}, false, false, false), "/home"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RouteGuard(c.access).home(), c.home);
  }
}

TEST(RouteGuard, RedirectFollowsTheAuthenticationStatus) {
  const std::any noExtra;
  // Wrapped in std::string on purpose: a bare literal would store a const char* in the std::any,
  // which is a different type to whoever reads it.
  const std::any challenge = std::string("challenge-1");
  const std::any emptyChallenge = std::string();
  const std::any number = 42;
  const std::any enrollment = app::MfaEnrollmentRequired{"enrol-1", std::nullopt};
  struct Case {
    AuthStatus status;
    const char* path;
    // Points at one of the locals above, which therefore have to outlive the table.
    const std::any* extra;
    std::optional<std::string> target;
  };
  // While the status is unknown, four pages stay and the others wait on "/splash", even "/mfa"
  // with a good challenge. Signed out, "/mfa" needs a non-empty string and "/mfa-enroll" an
  // MfaEnrollmentRequired; a missing extra, an empty string or a value of another type leads to
  // "/login".
  const Case cases[] = {
      {AuthStatus::unknown, "/splash", &noExtra, std::nullopt},
      {AuthStatus::unknown, "/login", &noExtra, std::nullopt},
      {AuthStatus::unknown, "/forgot", &noExtra, std::nullopt},
      {AuthStatus::unknown, "/reset", &noExtra, std::nullopt},
      {AuthStatus::unknown, "/mfa", &challenge, "/splash"},
      {AuthStatus::unknown, "/home", &noExtra, "/splash"},
      {AuthStatus::unknown, "/nowhere", &noExtra, "/splash"},
      {AuthStatus::unauthenticated, "/splash", &noExtra, std::nullopt},
      {AuthStatus::unauthenticated, "/reset", &noExtra, std::nullopt},
      {AuthStatus::unauthenticated, "/mfa", &challenge, std::nullopt},
      {AuthStatus::unauthenticated, "/mfa", &emptyChallenge, "/login"},
      {AuthStatus::unauthenticated, "/mfa", &number, "/login"},
      {AuthStatus::unauthenticated, "/mfa", &noExtra, "/login"},
      {AuthStatus::unauthenticated, "/mfa-enroll", &enrollment, std::nullopt},
      {AuthStatus::unauthenticated, "/mfa-enroll", &challenge, "/login"},
      {AuthStatus::unauthenticated, "/more", &noExtra, "/login"},
      {AuthStatus::unauthenticated, "/orgs", &noExtra, "/login"},
      {AuthStatus::unauthenticated, "/nowhere", &noExtra, "/login"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(app::toString(c.status)) + " " + c.path);
    EXPECT_EQ(redirectOf(withStatus(c.status), c.path, *c.extra), c.target);
  }
}

TEST(RouteGuard, SignedInUserLeavesEveryAuthenticationPageForHome) {
  for (const char* page : {"/splash", "/login", "/forgot", "/reset", "/mfa", "/mfa-enroll"}) {
    SCOPED_TRACE(page);
    // Memberships are still loading here, so home is "/home" although no key is held.
    EXPECT_EQ(redirectOf(signedIn({}, false, false), page), "/home");
    EXPECT_EQ(redirectOf(signedIn({"client.portal.use"}), page), "/client");
  }
}

TEST(RouteGuard, PendingRouteIsTakenOnceFromAnAuthenticationPage) {
  const RouteGuard guard(signedIn({"vehicles.read"}));
  std::optional<std::string> pending = "/chat/bubble/7";
  // The pending route replaces home as the target and is emptied by the same call, so the second
  // visit to "/login" ends at home.
  EXPECT_EQ(guard.redirect("/login", {}, pending), "/chat/bubble/7");
  EXPECT_FALSE(pending);
  EXPECT_EQ(guard.redirect("/login", {}, pending), "/home");

  // Any other navigation clears it before it is judged.
  pending = "/alerts/3";
  // "/more" asks for no key, so the navigation stays, yet the old pending route is gone.
  EXPECT_EQ(guard.redirect("/more", {}, pending), std::nullopt);
  EXPECT_FALSE(pending);

  // Nobody signed in: it waits.
  pending = "/alerts/3";
  std::optional<std::string> stays = pending;
  // Sent to "/login" with the pending route untouched, so that it is still there for the redirect
  // that follows a successful sign-in.
  EXPECT_EQ(RouteGuard(withStatus(AuthStatus::unauthenticated)).redirect("/more", {}, pending), "/login");
  EXPECT_EQ(pending, stays);
}

TEST(RouteGuard, MembershipRulesOfASignedInUser) {
  struct Case {
    const char* name;
    RouteAccess access;
    const char* path;
    std::optional<std::string> target;
  };
  // A refused path leads to the user's home, and a path that already is home stays, which keeps
  // the redirect from looping: without a membership "/home" stays although no key opens it. The
  // client portal key is no home key, so "/home" itself is refused and leads to "/client". A user
  // who does not belong keeps the profile, the settings, "/orgs" and "/no-access".
  const Case cases[] = {
      {"loading: nothing is tested", signedIn({}, false, false), "/vehicles/new", std::nullopt},
      {"loading: undeclared path stays for the error page", signedIn({}, false, false), "/more/x", std::nullopt},
      {"loaded: allowed stays", signedIn({"vehicles.read"}), "/vehicles/9", std::nullopt},
      {"loaded: refused goes home", signedIn({"vehicles.read"}), "/vehicles/new", "/home"},
      {"loaded: below an exact-only route goes home", signedIn({"vehicles.read"}), "/home/x", "/home"},
      {"loaded: undeclared goes home", signedIn({"vehicles.read"}), "/nowhere", "/home"},
      {"no membership: home is this very path and stays", signedIn({}, true, false), "/home", std::nullopt},
      {"loaded: no-access is home and open", signedIn({"reports.export"}), "/no-access", std::nullopt},
      {"loaded: client portal user on home", signedIn({"client.portal.use"}), "/home", "/client"},
      {"loaded: nothing at all", signedIn({}), "/map", "/no-access"},
      {"no membership: home stays open", signedIn({}, true, false), "/map", "/home"},
      {"not belonging: sent to no-access", signedIn({"vehicles.read"}, true, true, false), "/vehicles", "/no-access"},
      {"not belonging: profile stays", signedIn({"vehicles.read"}, true, true, false), "/more/profile", std::nullopt},
      {"not belonging: settings stay", signedIn({}, true, true, false), "/more/settings", std::nullopt},
      {"not belonging: orgs stay", signedIn({}, true, true, false), "/orgs", std::nullopt},
      {"not belonging: no-access stays", signedIn({}, true, true, false), "/no-access", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(redirectOf(c.access, c.path), c.target);
    // Only a path turned away by the rights is told to the user as such.
    std::optional<std::string> pending;
    bool refused = false;
    // Runs the same navigation again for the flag alone; the target was compared above.
    RouteGuard(c.access).redirect(c.path, {}, pending, &refused);
    // The no-access page says why itself, and "/home" is where every start lands.
    const std::set<std::string> told = {"loaded: refused goes home", "loaded: below an exact-only route goes home",
                                        "loaded: undeclared goes home", "no membership: home stays open"};
    // The rows are found by name, so renaming one in the table means renaming it in `told`. A
    // redirect by itself is not enough to set the flag: "/map" without any key goes to
    // "/no-access" and leaves it false, whereas "/map" without a membership goes to "/home" and
    // sets it.
    EXPECT_EQ(refused, told.count(c.name) == 1);
  }
}

TEST(RouteGuard, ShellBranchesAndTheFirstPageBackStep) {
  struct Case {
    const char* path;
    // Index of the shell's branch, from 0 for "/home" to 3 for "/more"; empty for a path outside
    // the shell.
    std::optional<std::size_t> branch;
  };
  // Branches include the pages below them, as "/chat/9" in branch 2, but "/chat/bubble/9" is left
  // out although the same permission row governs it. "/homework" shows again that a shared
  // beginning without a slash is no match.
  const Case cases[] = {{"/home", 0},        {"/map", 1},     {"/chat", 2},      {"/chat/9", 2}, {"/chat/bubble/9", {}},
                        {"/more/plan/5", 3}, {"/alerts", {}}, {"/homework", {}}, {"/client", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RouteGuard::shellBranchOf(c.path), c.branch);
  }

  // Home is "/home" for this user and "/client" for the next, and that turns both answers round at
  // the same four roots.
  const RouteGuard homeUser(signedIn({"vehicles.read"}));
  for (const char* root : {"/home", "/map", "/chat", "/more"}) {
    EXPECT_TRUE(homeUser.firstPageBack(root)) << root;
    EXPECT_FALSE(homeUser.offersFirstPageBack(root)) << root;
  }
  const RouteGuard clientUser(signedIn({"client.portal.use"}));
  for (const char* root : {"/home", "/map", "/chat", "/more"}) {
    EXPECT_FALSE(clientUser.firstPageBack(root)) << root;
    EXPECT_TRUE(clientUser.offersFirstPageBack(root)) << root;
  }
  // On the client's own home there is nothing to go back to, so no step is offered.
  EXPECT_FALSE(clientUser.offersFirstPageBack("/client"));
}

// Each "/supply" row allows a holder of one of its keys and nobody without; a record's
// location falls under the longest row that begins it.
TEST(RouteGuard, SupplyRowsOneKeyHeldAndNone) {
  // Keys stand in the order of the permission table, because the lists are compared as whole
  // vectors.
  const std::vector<std::pair<const char*, std::vector<std::string>>> rows{
      {"/supply",
       {"stock.read", "stock.manage", "purchasing.read", "purchasing.request", "purchasing.approve",
        "purchasing.manage", "purchasing.invoices.manage", "stock.value.read", "suppliers.evaluate"}},
      {"/supply/dashboard",
       {"purchasing.read", "purchasing.request", "purchasing.approve", "purchasing.manage", "stock.read",
        "stock.manage"}},
      {"/supply/stock", {"stock.read", "stock.manage"}},
      {"/supply/receive", {"stock.manage"}},
      {"/supply/serve", {"stock.manage"}},
      {"/supply/buy", {"purchasing.manage"}},
      {"/supply/check", {"stock.manage"}},
      {"/supply/counts", {"stock.manage"}},
      {"/supply/requests", {"purchasing.request"}},
      {"/supply/requests/new", {"purchasing.request"}},
      {"/supply/approvals", {"purchasing.approve"}},
      {"/supply/directory", {"purchasing.read"}},
      {"/supply/suppliers", {"purchasing.read"}},
      {"/supply/orders", {"purchasing.read"}},
      {"/supply/quotes", {"purchasing.read"}},
      {"/supply/receipts", {"purchasing.read", "stock.manage"}},
      {"/supply/invoices", {"purchasing.invoices.manage", "purchasing.read"}},
      {"/supply/valuation", {"stock.value.read"}},
  };
  // Catches a row dropped from the list above, which the loop alone would pass over in silence.
  ASSERT_EQ(rows.size(), 18u);
  for (const auto& [route, keys] : rows) {
    SCOPED_TRACE(route);
    EXPECT_EQ(app::requiredPermissionsFor(route), keys);
    // Each key is tried as the only one held, which proves that a single one suffices.
    for (const std::string& key : keys) EXPECT_TRUE(RouteGuard(signedIn({key})).routeAllowed(route)) << key;
    // A key from another area must not open any of these rows.
    EXPECT_FALSE(RouteGuard(signedIn({"vehicles.read"})).routeAllowed(route));
  }
  for (const auto& [path, governing] :
       std::vector<std::pair<const char*, const char*>>{{"/supply/requests/abc", "/supply/requests"},
                                                        {"/supply/check/r1", "/supply/check"},
                                                        {"/supply/directory/s1", "/supply/directory"},
                                                        {"/supply/approvals/r1", "/supply/approvals"}})
    EXPECT_EQ(app::guardedRouteFor(path), std::optional<std::string>(governing)) << path;
  EXPECT_TRUE(RouteGuard(signedIn({"purchasing.approve"})).routeAllowed("/supply/approvals/r1"));
  // "/supply" lists "purchasing.approve" and also begins this path, but the longer
  // "/supply/requests" governs it and asks for "purchasing.request".
  EXPECT_FALSE(RouteGuard(signedIn({"purchasing.approve"})).routeAllowed("/supply/requests/r1"));
}
