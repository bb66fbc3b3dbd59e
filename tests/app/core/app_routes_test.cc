/*
 * Drives the app's real route table through a router taken from a container with fixed access
 * rights. A test navigates with go or openRoute, then looks at the resulting match, branch and
 * page stacks, or calls the matched route's builder and inspects the screen it returns. Access can
 * be replaced in the middle of a test, and later navigation is judged by the new rights. Screens
 * read the container, so they are destroyed before the fixture lets it go, and several tests also
 * wait for detached tasks to end. Tests that build screens are skipped where there is no display.
 */
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <router/router.h>
#include <ui/find_widget.h>

#include <any>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/api/record_route.h"
#include "data/auth/mfa_enrollment_required.h"
#include "data/supply/supply_drafts.h"
#include "features/auth/login_screen.h"
#include "features/auth/mfa_enroll_screen.h"
#include "features/auth/mfa_screen.h"
#include "features/auth/reset_password_screen.h"
#include "features/auth/splash_screen.h"
#include "features/calls/call_agreement_screen.h"
#include "features/calls/call_screen.h"
#include "features/chat/conversation_thread_screen.h"
#include "features/live_map/live_map_screen.h"
#include "features/live_tracking/route_playback_screen.h"
#include "features/purchase_office/orders_screen.h"
#include "features/purchase_office/receipts_screen.h"
#include "features/purchase_office/valuation_screen.h"
#include "features/purchasing/purchase_flow_screens.h"
#include "features/purchasing/request_detail_screen.h"
#include "features/purchasing/request_form_screen.h"
#include "features/supplier_quotes/quotes_screen.h"
#include "features/supplier_register/suppliers_screen.h"
#include "features/suppliers/stock_screens.h"
#include "features/suppliers/supplier_360_screen.h"
#include "features/supply/supply_dashboard_screen.h"
#include "features/supply/supply_hub_screen.h"
#include "fixed_access.h"
#include "navigation/router/launch_state.h"
#include "navigation/router/route_opening.h"
#include "navigation/router/router_provider.h"

namespace {

using routetest::fixedContainer;
using routetest::signedIn;

// Lists the paths of the matched pages from the outermost inwards. Shell steps are left out
// because they only wrap pages, so "/chat/c-1" gives "/chat" and "/chat/c-1".
std::vector<std::string> routeChain(const fw::RouteMatch& match) {
  std::vector<std::string> paths;
  for (const auto& step : match.chain)
    if (!step.route->isShell()) paths.push_back(step.path);
  return paths;
}

// Each test starts signed in with every key, so a redirect seen before setAccess is not caused by
// a missing permission. The router is declared after the container and so lets go of its share
// first.
class AppRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    container = fixedContainer(signedIn(routetest::everyKey()));
    router = container->read(app::routerProvider);
  }

  std::unique_ptr<fw::ProviderContainer> container;
  std::shared_ptr<fw::Router> router;
};

}  // namespace

// A default route of "/" or an empty one starts at the splash page, while a deep link such as a
// bubble's is taken as it stands.
TEST(RouterStart, InitialLocationFollowsTheDefaultRoute) {
  EXPECT_EQ(app::routerInitialLocation("/"), "/splash");
  EXPECT_EQ(app::routerInitialLocation(""), "/splash");
  EXPECT_EQ(app::routerInitialLocation("/chat/bubble/c-9"), "/chat/bubble/c-9");
}

TEST_F(AppRoutes, EveryDeclaredRouteHasAPage) {
  // Two declared routes only guard the pages below them, which all take a parameter.
  const std::map<std::string_view, std::string> guardsOnly{{"/calls", "/calls/k-1/agreement"},
                                                           {"/supply/check", "/supply/check/r-1"}};
  // Walking the permission table itself means that a route added there without a page fails here
  // without any change to the test.
  for (const auto& row : app::routePermissions()) {
    SCOPED_TRACE(row.route);
    auto below = guardsOnly.find(row.route);
    // A guard is visited through a page below it: for "/calls" the router goes to
    // "/calls/k-1/agreement", and guardedRouteFor must still lead that back to "/calls".
    const std::string location = below == guardsOnly.end() ? std::string(row.route) : below->second;
    router->go(location);
    EXPECT_FALSE(router->location().isError()) << router->location().error;
    // This route forwards, so the path it ends on differs from the one asked for.
    const std::string expected = row.route == "/more/add-device" ? "/more/installations/new" : location;
    EXPECT_EQ(router->location().path(), expected);
    // The guard is looked up for the location asked for, not the one landed on, so the forwarding
    // route keeps its own permission row.
    EXPECT_EQ(app::guardedRouteFor(location), row.route == "/more/add-device" ? "/more/add-device" : row.route);
  }
  router->go("/calls");
  EXPECT_TRUE(router->location().isError()) << "a guard without a page of its own";
}

TEST_F(AppRoutes, NestedRoutesStackTheirPagesInTheirBranch) {
  struct Case {
    const char* location;
    std::optional<std::size_t> branch;
    std::vector<std::string> chain;
  };
  // The branch is the index of the shell's tab, and nullopt marks pages outside the shell. Chains
  // hold paths without the query, so "/map?vehicle=7" is just "/map". Levels without a page of
  // their own add no step: "/supply/check/r-1" has "/supply" below it but not "/supply/check", and
  // "/client/orders/o-1" sits directly on "/client".
  const Case cases[] = {
      {"/home", 0, {"/home"}},
      {"/map?vehicle=7", 1, {"/map"}},
      {"/chat/c-1", 2, {"/chat", "/chat/c-1"}},
      {"/chat/bubble/c-1", std::nullopt, {"/chat/bubble/c-1"}},
      {"/more/installations/new", 3, {"/more", "/more/installations", "/more/installations/new"}},
      {"/more/installations/i-5", 3, {"/more", "/more/installations", "/more/installations/i-5"}},
      {"/more/installations/i-5/fix",
       3,
       {"/more", "/more/installations", "/more/installations/i-5", "/more/installations/i-5/fix"}},
      {"/more/plan/trip/t-1/media", 3, {"/more", "/more/plan", "/more/plan/trip/t-1/media"}},
      {"/more/plan/o-2", 3, {"/more", "/more/plan", "/more/plan/o-2"}},
      {"/client/orders/o-1/trips/t-2", std::nullopt, {"/client", "/client/orders/o-1", "/client/orders/o-1/trips/t-2"}},
      {"/client/complaints/new", std::nullopt, {"/client", "/client/complaints", "/client/complaints/new"}},
      {"/supply/check/r-1", std::nullopt, {"/supply", "/supply/check/r-1"}},
      {"/vehicles/v-1/live", std::nullopt, {"/vehicles", "/vehicles/v-1", "/vehicles/v-1/live"}},
      {"/trips/playback", std::nullopt, {"/trips/playback"}},
      {"/calls/k-1/agreement", std::nullopt, {"/calls/k-1/agreement"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    router->go(c.location);
    ASSERT_FALSE(router->location().isError()) << router->location().error;
    // The same router serves all rows, so this also shows that leaving the shell clears the
    // branch, as from "/chat/c-1" to "/chat/bubble/c-1".
    EXPECT_EQ(router->currentBranch(), c.branch);
    EXPECT_EQ(routeChain(router->location()), c.chain);
  }
}

TEST_F(AppRoutes, AddDeviceEndsOnTheNewInstallation) {
  router->go("/more/add-device");
  EXPECT_EQ(router->location().path(), "/more/installations/new");
  // The forwarded location is judged like any other: without the key it goes home.
  routetest::setAccess(*container, signedIn({"vehicles.read"}));
  // The router is not rebuilt after the change of access, so the rights have to be read at the
  // moment of navigation.
  router->go("/more/add-device");
  EXPECT_EQ(router->location().path(), "/home");
}

TEST_F(AppRoutes, TheCallRoutesShowTheirScreens) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  struct Case {
    const char* location;
    // The screen's type cannot be stored in the table, so each row brings its own cast as a check.
    std::function<bool(Gtk::Widget*)> isScreen;
  };
  const Case cases[] = {
      {"/call", [](Gtk::Widget* page) { return dynamic_cast<app::CallScreen*>(page) != nullptr; }},
      {"/calls/k-1/agreement",
       [](Gtk::Widget* page) { return dynamic_cast<app::CallAgreementScreen*>(page) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    router->go(c.location);
    const fw::RouteMatch& match = router->location();
    // The builder returns a raw widget that nothing has adopted yet, so the test has to destroy it
    // itself.
    Gtk::Widget* page = match.route()->builder()(*router, match);
    ASSERT_TRUE(page);
    EXPECT_TRUE(c.isScreen(page));
    // What the page asked for on opening ends before it goes.
    fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; }, std::chrono::seconds(5));
    gtk_widget_destroy(page->gobj());
  }
}

TEST_F(AppRoutes, ThePlaybackTakesItsVehicleOnlyFromATextExtra) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  // The extra arrives as std::any and only a std::string counts as a vehicle id. The number 3.5
  // and an empty extra both leave the screen without a selection, and neither may throw.
  for (const auto& [extra, vehicle] : {std::pair<std::any, std::optional<std::string>>{std::string("v-9"), "v-9"},
                                       std::pair<std::any, std::optional<std::string>>{3.5, std::nullopt},
                                       std::pair<std::any, std::optional<std::string>>{std::any(), std::nullopt}}) {
    SCOPED_TRACE(vehicle.value_or("none"));
    router->go("/trips/playback", extra);
    const fw::RouteMatch& match = router->location();
    std::unique_ptr<Gtk::Widget> page(match.route()->builder()(*router, match));
    auto* screen = dynamic_cast<app::RoutePlaybackScreen*>(page.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->selectedVehicleId(), vehicle);
    // The screen goes first, and the loop then lets the work it started finish while the container
    // still exists.
    page.reset();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // TRUE lets an iteration block until there is something to dispatch, so the loop does not
    // spin; the deadline is looked at between iterations.
    while (fw::detachedTasksRunning() > 0 && std::chrono::steady_clock::now() < until)
      g_main_context_iteration(nullptr, TRUE);
  }
}

// A record's route opens that record whatever its id holds: the same page as a plain id,
// with the id whole as its parameter; an id that cannot be a segment opens nothing.
TEST_F(AppRoutes, ARecordRouteOpensItsRecordWhateverItsId) {
  const std::vector<std::string> prefixes = {
      "/chat/", "/vehicles/", "/missions/", "/alerts/", "/supply/requests/", "/supply/approvals/", "/supply/orders/"};
  for (const std::string& prefix : prefixes) {
    // The plain id needs no escaping, so the route it reaches is the reference for the awkward ids
    // below.
    router->go(app::recordRoute(prefix, "plain-1"));
    const fw::Route* page = router->location().route();
    ASSERT_NE(page, nullptr) << prefix;
    // Unescaped, each of these would change the address: "/" would add a segment, "?" would start
    // a query, "#" a fragment, and "%" an escape sequence.
    for (const char* id : {"a/b", "a?b", "50%", "a#b", "a b"}) {
      SCOPED_TRACE(prefix + id);
      router->go(app::recordRoute(prefix, id));
      const fw::RouteMatch& match = router->location();
      EXPECT_EQ(match.route(), page);
      bool named = false;
      // The parameter's name may differ from route to route, so the id is searched for among the
      // values, where it must appear unescaped and in one piece.
      for (const auto& [name, value] : match.params) named = named || value == id;
      EXPECT_TRUE(named) << match.uri();
    }
    // An empty id leaves no segment, and "." and ".." are path steps that get resolved away. The
    // answer is an empty route, which callers can tell from a real one.
    for (const char* id : {"", ".", ".."}) EXPECT_EQ(app::recordRoute(prefix, id), "") << prefix << "'" << id << "'";
  }
}

TEST_F(AppRoutes, TheThreadRoutesOpenTheirConversation) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  // Both locations build the same screen class for the same conversation, so the bubble flag is
  // the only thing that tells them apart.
  for (const auto& [location, bubble] :
       {std::pair<std::string, bool>{"/chat/c-1", false}, std::pair<std::string, bool>{"/chat/bubble/c-1", true}}) {
    SCOPED_TRACE(location);
    router->go(location);
    const fw::RouteMatch& match = router->location();
    std::unique_ptr<Gtk::Widget> page(match.route()->builder()(*router, match));
    auto* screen = dynamic_cast<app::ConversationThreadScreen*>(page.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->state().conversationId(), "c-1");
    EXPECT_EQ(screen->state().bubble(), bubble);
    page.reset();  // while the container it reads is still alive
    // Its first load, refused or answered, ends before the container goes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (fw::detachedTasksRunning() > 0 && std::chrono::steady_clock::now() < until)
      g_main_context_iteration(nullptr, TRUE);
  }
}

TEST_F(AppRoutes, TheLiveMapOpensOnTheVehicleOfItsQuery) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  // The query value is decoded on the way: "v%201" must arrive as "v 1". Without the query there
  // is neither a focus nor a selection.
  for (const auto& [location, focus] : {std::pair<std::string, std::optional<std::string>>{"/map?vehicle=v%201", "v 1"},
                                        std::pair<std::string, std::optional<std::string>>{"/map", std::nullopt}}) {
    SCOPED_TRACE(location);
    router->go(location);
    // Deleted here, with its tick, while the container it reads is still alive.
    const fw::RouteMatch& match = router->location();
    std::unique_ptr<Gtk::Widget> page(match.route()->builder()(*router, match));
    auto* screen = dynamic_cast<app::LiveMapScreen*>(page.get());
    ASSERT_NE(screen, nullptr);
    // The focus is still pending because the screen has only just been built, while the selection
    // is already set.
    EXPECT_EQ(screen->pendingFocusId(), focus);
    EXPECT_EQ(screen->selectedId(), focus);
  }
}

// The page the router builds for its current location, handed to `look` and then
// destroyed.
template <class Screen, class Look>
void withPage(fw::Router& router, Look look) {
  const fw::RouteMatch& match = router.location();
  Gtk::Widget* page = match.route()->builder()(router, match);
  auto* screen = dynamic_cast<Screen*>(page);
  // A wrong screen type is recorded without leaving the function, so the page is still destroyed
  // below. An ASSERT inside `look` likewise returns only from the lambda.
  EXPECT_NE(screen, nullptr) << match.path();
  if (screen) look(*screen);
  if (page) gtk_widget_destroy(page->gobj());
}

// The supply locations: which screen each builds and with what; "new" is never a request.
TEST_F(AppRoutes, SupplyLocationsBuildTheirScreens) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  app::supply::RequestDraftLine line;
  line.description = "Filtre à air";
  // The form takes the route's extra as its first line only when it is a draft line.
  const std::vector<std::pair<std::any, std::vector<std::string>>> forms = {
      {std::any(), {}}, {std::any(line), {"Filtre à air"}}, {std::any(std::string("Filtre")), {}}};
  // Three extras are tried: none, a draft line and a bare text. The bare text must be ignored,
  // although it looks like a description, so the form stays without lines.
  for (const auto& [extra, descriptions] : forms) {
    router->go("/supply/requests/new", extra);
    withPage<app::supply::RequestFormScreen>(*router, [&](const app::supply::RequestFormScreen& form) {
      std::vector<std::string> shown;
      for (const auto& l : form.lines()) shown.push_back(l.description);
      EXPECT_EQ(shown, descriptions);
    });
  }
  // A request's detail, opened to decide on it only from the approvals list.
  const std::vector<std::tuple<const char*, std::string, bool>> details = {{"/supply/requests/r1", "r1", false},
                                                                           {"/supply/approvals/r1", "r1", true},
                                                                           {"/supply/serve/r1", "r1", false},
                                                                           {"/supply/requests/a%2Fb", "a/b", false}};
  // The same id "r1" is opened from three places and only the approvals path sets the flag.
  // "a%2Fb" is a single segment in the address and reaches the screen as "a/b".
  for (const auto& [location, id, fromApprovals] : details) {
    SCOPED_TRACE(location);
    router->go(location);
    withPage<app::supply::RequestDetailScreen>(*router, [&](const app::supply::RequestDetailScreen& screen) {
      EXPECT_EQ(screen.requestId(), id);
      EXPECT_EQ(screen.fromApprovals(), fromApprovals);
    });
  }
  // With an id the path opens the form for that request, while the bare "/supply/buy" below opens
  // the list.
  router->go("/supply/buy/b1");
  withPage<app::supply::BuyFormScreen>(
      *router, [](const app::supply::BuyFormScreen& form) { EXPECT_EQ(form.requestId(), "b1"); });
  router->go("/supply/buy");
  // An empty lambda is enough where only the screen's type matters, since withPage checks that
  // itself.
  withPage<app::supply::BuyListScreen>(*router, [](const app::supply::BuyListScreen&) {});
  router->go("/supply/serve");
  withPage<app::supply::ServeListScreen>(*router, [](const app::supply::ServeListScreen&) {});
  router->go("/supply");
  withPage<app::supply::SupplyHubScreen>(*router, [](const app::supply::SupplyHubScreen&) {});
  router->go("/supply/dashboard");
  withPage<app::supply::SupplyDashboardScreen>(*router, [](const app::supply::SupplyDashboardScreen&) {});
  // The office registers open on the record of their route.
  router->go("/supply/orders/o1");
  withPage<app::office::OfficeOrdersScreen>(
      *router, [](const app::office::OfficeOrdersScreen& screen) { EXPECT_EQ(screen.selected(), "o1"); });
  // The escaped slash keeps "g/1" in one segment; split in two, it would not match the record's
  // route.
  router->go("/supply/receipts/g%2F1");
  withPage<app::office::OfficeReceiptsScreen>(
      *router, [](const app::office::OfficeReceiptsScreen& screen) { EXPECT_EQ(screen.selected(), "g/1"); });
  router->go("/supply/quotes/q1");
  withPage<app::office::OfficeQuotesScreen>(
      *router, [](const app::office::OfficeQuotesScreen& screen) { EXPECT_EQ(screen.selected(), "q1"); });
  router->go("/supply/valuation");
  withPage<app::office::OfficeValuationScreen>(*router, [](const app::office::OfficeValuationScreen&) {});
  router->go("/supply/suppliers");
  withPage<app::office::OfficeSuppliersScreen>(*router, [](const app::office::OfficeSuppliersScreen& screen) {
    EXPECT_EQ(screen.selected(), std::nullopt) << "the register starts with nothing selected";
  });
  router->go("/supply/stock");
  withPage<app::suppliers::StockListScreen>(*router, [](const app::suppliers::StockListScreen&) {});
  router->go("/supply/stock/i1");
  withPage<app::suppliers::StockItemScreen>(*router, [](const app::suppliers::StockItemScreen&) {});
  router->go("/supply/directory/s1");
  withPage<app::suppliers::Supplier360Screen>(*router, [](const app::suppliers::Supplier360Screen&) {});
}

TEST_F(AppRoutes, SecondFactorPagesOpenOnlyWithTheirStep) {
  if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
  // The status stays unauthenticated for the whole test, so a second-factor page opened without
  // its step has the login page to fall back on.
  routetest::setAccess(*container, app::RouteAccess{app::AuthStatus::unauthenticated, false, false, true, {}});
  router->go("/mfa", std::string("challenge-1"));
  EXPECT_EQ(router->location().path(), "/mfa");
  withPage<app::MfaScreen>(*router, [](const app::MfaScreen& screen) {
    EXPECT_EQ(screen.challengeToken(), std::optional<std::string>("challenge-1"));
  });
  // The step travels in the extra and is judged by type and content: a number is refused here just
  // as the empty text is below.
  router->go("/mfa", 42);
  EXPECT_EQ(router->location().path(), "/login");
  withPage<app::LoginScreen>(*router, [](const app::LoginScreen&) {});
  router->go("/mfa", std::string());
  EXPECT_EQ(router->location().path(), "/login") << "an empty token is no step";
  // Enrolment wants the requirement object itself. Its token sent as plain text, tried further
  // down, ends on the login page.
  router->go("/mfa-enroll", app::MfaEnrollmentRequired{"enrol-1", std::nullopt});
  EXPECT_EQ(router->location().path(), "/mfa-enroll");
  withPage<app::MfaEnrollScreen>(*router, [](const app::MfaEnrollScreen& screen) {
    ASSERT_TRUE(screen.requirement().has_value());
    EXPECT_EQ(screen.requirement()->enrollmentToken, "enrol-1");
  });
  router->go("/mfa-enroll", std::string("enrol-1"));
  EXPECT_EQ(router->location().path(), "/login") << "a text is no requirement";
  for (const auto& [location, code] : {std::pair<std::string, std::string>{"/reset?token=s3cret", "s3cret"},
                                       std::pair<std::string, std::string>{"/reset", ""}}) {
    router->go(location);
    EXPECT_EQ(router->location().path(), "/reset");
    // Before C++20 a lambda could not capture a structured binding by name, so the init capture
    // makes an ordinary copy.
    withPage<app::ResetPasswordScreen>(*router, [code = code](app::ResetPasswordScreen& screen) {
      // The entry is found by its widget name, so renaming it in the screen breaks this lookup.
      auto* entry = fw::ui::findWidgetAs<Gtk::Entry>(screen, "reset-code-entry");
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(std::string(entry->get_text()), code);
    });
  }
  router->go("/splash");
  // The key of the message is compared and not its translated text, so the check does not depend
  // on the language.
  withPage<app::SplashScreen>(*router,
                              [](const app::SplashScreen& screen) { EXPECT_EQ(screen.statusKey(), "splashInit"); });
}

TEST_F(AppRoutes, OpenRouteSwitchesBranchesPushesAndPutsDriversAboveTheShell) {
  // The map lies in branch 1, so opening a page under "/more" has to change to branch 3 as well.
  router->go("/map");
  app::openRoute(*container, *router, "/more/plan");
  EXPECT_EQ(router->location().path(), "/more/plan");
  EXPECT_EQ(router->currentBranch(), 3u);
  EXPECT_EQ(router->stack().branch(3).size(), 2u);  // /more below /more/plan, as the chain has it

  // The branch grows from two pages to three, which shows a push on top of the plan and not a
  // rebuilt stack.
  app::openRoute(*container, *router, "/more/plan/5");
  EXPECT_EQ(router->location().path(), "/more/plan/5");
  EXPECT_EQ(router->stack().branch(3).size(), 3u) << "pushed within the branch";

  app::openRoute(*container, *router, "/more/drivers/12");
  EXPECT_EQ(router->location().path(), "/more/plan/5") << "the driver file does not move the location";
  // The root stack holds the shell and the driver page above it. The page is detached, so it has a
  // match of its own while the router's location stays with the plan.
  ASSERT_EQ(router->stack().root().size(), 2u);
  EXPECT_EQ(router->stack().root().back().kind, fw::RoutePage::Kind::detached);
  EXPECT_EQ(router->stack().root().back().match.path(), "/more/drivers/12");
  // Taking the driver page away leaves the shell alone on the root stack; otherwise the count of
  // two below would prove nothing about "/alerts".
  ASSERT_TRUE(router->pop());

  // Unlike the driver file, this page moves the location too, although both lie above the shell.
  app::openRoute(*container, *router, "/alerts");
  EXPECT_EQ(router->location().path(), "/alerts");
  EXPECT_EQ(router->stack().root().size(), 2u) << "pushed above the shell";
}

TEST_F(AppRoutes, RouteTapNeedsATargetThatMayBeOpened) {
  // With this key alone a vehicle may be looked at but not created, which separates "/vehicles/9"
  // from "/vehicles/new" below.
  routetest::setAccess(*container, signedIn({"vehicles.read"}));
  // The smallest Ref that can read the container outside a widget. Its hooks do nothing, so
  // nothing is rebuilt and routeTap is judged once, with the access set above.
  struct Probe : fw::Ref {
    explicit Probe(fw::ProviderContainer& c) : fw::Ref(c) {}
    void watchElement(fw::detail::ElementBase&, std::function<bool()>) override {}
    void addDisposeHook(std::function<void()>) override {}
    void requestKeepAlive() override {}
  };
  Probe ref(*container);
  // An empty function is the answer for a target that cannot be opened, here for three reasons in
  // turn: no target, a missing key, and no such route.
  EXPECT_FALSE(app::routeTap(ref, *router, ""));
  EXPECT_FALSE(app::routeTap(ref, *router, "/vehicles/new"));
  EXPECT_FALSE(app::routeTap(ref, *router, "/nowhere"));
  auto tap = app::routeTap(ref, *router, "/vehicles/9?tab=file");
  ASSERT_TRUE(tap);
  // Going elsewhere first makes sure that the final location comes from the tap and not from
  // asking for it.
  router->go("/home");
  tap();
  // The whole uri is compared because path() leaves out the query, and a lost "tab=file" would go
  // unnoticed.
  EXPECT_EQ(router->location().uri(), "/vehicles/9?tab=file");
}
