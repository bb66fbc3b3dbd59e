/*
 * Exercises the list of companies a user belongs to: its cards, the saved choice, the empty and
 * failed states, and leaving with back or sign-out. Memberships come from a scripted GET /me,
 * while vehicle counts come from an overridden provider, so cards can appear before their counts.
 * Tests therefore wait for a card to exist before clicking it. Outcomes are read from the router,
 * the session store and the providers in the harness's container.
 */
#include <async/sleep.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/auth/screen_harness.h"
#include "features/auth/org_selection_screen.h"
#include "components/live_error.h"
#include "base/i18n/tr.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"

using authtest::ScreenHarness;
using authtest::membership;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

namespace {

// Fills in the id alone, since the tests look at how many vehicles there are and not at their
// details.
app::ApiVehicle vehicle(std::string id) {
  app::ApiVehicle v;
  v.id = std::move(id);
  return v;
}

struct OrgRun {
  // The override is registered in the constructor so that it is in place before open() builds the
  // screen.
  explicit OrgRun(const std::string& language = "en") : h(language, "/orgs") {
    h.storeTokens();
    // Three vehicles in o-1; the list of o-2 never arrives.
    h.extraOverrides.push_back(app::vehiclesProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>& orgId) -> fw::Task<std::vector<app::ApiVehicle>> {
          if (orgId == std::optional<std::string>("o-1")) co_return std::vector{vehicle("v1"), vehicle("v2"), vehicle("v3")};
          // An hour outlasts the test, so the count stays in its loading state for an id other
          // than "o-1", nullopt included. The co_return below only completes the coroutine.
          co_await fw::sleepFor(std::chrono::hours(1));
          co_return std::vector<app::ApiVehicle>{};
        }));
  }
  void open() { h.open<app::OrgSelectionScreen>(); }
  ScreenHarness h;
};

// The two entries differ on purpose: "o-1" has a name and the owner role, while "o-2" has an empty
// name and the dispatch role, which exercises the fallback to the id in the title.
const std::string kTwo = "[" + membership("o-1", "Atlas Transport", "owner") + "," +
                         membership("o-2", "", "dispatch", R"([])") + "]";

}  // namespace

TEST(OrgSelectionScreen, OneCardPerMembershipWithCountAndRole) {
  OrgRun run;
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer(kTwo)));
  run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.exists("org-card-o-1") && run.h.exists("org-card-o-2"); }));
  // A second wait is needed because the count loads separately from the card. Three vehicles and
  // the owner role give "3 · Organization owner"; with no count yet, the subtitle is the role
  // alone.
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.text("org-card-o-1-subtitle") == "3 · Organization owner"; }));
  EXPECT_EQ(run.h.text("org-card-o-1-title"), "Atlas Transport");
  EXPECT_EQ(run.h.text("org-card-o-2-title"), "o-2");                 // no name: the id
  EXPECT_EQ(run.h.text("org-card-o-2-subtitle"), "Fleet manager");    // vehicles not loaded yet
  EXPECT_EQ(run.h.find<fw::ui::AppBar>("org-selection-screen-bar").title(), "Choose organization");
  EXPECT_TRUE(run.h.shows("org-selection-screen-bar-back"));
  // Two memberships and nothing saved: the start-up step chose none.
  EXPECT_EQ(run.h.container().read(app::selectedOrgProvider), std::nullopt);
}

TEST(OrgSelectionScreen, ChoosingSavesTheIdSelectsItAndGoesHome) {
  OrgRun run;
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer(kTwo)));
  run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.exists("org-card-o-2"); }));
  run.h.click("org-card-o-2");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/home"; }));
  // The choice has to land in three places: the session store, the selected provider and the
  // effective id derived for the rest of the app.
  EXPECT_EQ(run.h.value(app::SessionStorage::kOrgId), "o-2");
  EXPECT_EQ(run.h.container().read(app::selectedOrgProvider), std::optional<std::string>("o-2"));
  EXPECT_EQ(run.h.container().read(app::effectiveOrgIdProvider), std::optional<std::string>("o-2"));
}

TEST(OrgSelectionScreen, AChoiceTheDesktopCannotKeepStillHolds) {
  OrgRun run;
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer(kTwo)));
  run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.exists("org-card-o-1"); }));
  // Set only after the card is up, so the constructor's stored tokens and the loading of the list
  // are unaffected and just the writes that follow the click are refused. The choice must still
  // hold in memory.
  run.h.store.refuseAll = true;
  run.h.click("org-card-o-1");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/home"; }));
  EXPECT_EQ(run.h.container().read(app::selectedOrgProvider), std::optional<std::string>("o-1"));
}

TEST(OrgSelectionScreen, NoMembershipOffersRetryAndSignOut) {
  OrgRun run("fr");
  // The first answer is an empty list and the second has both memberships, so the cards can appear
  // only if retry really asks again. The count of 2 below confirms it.
  run.h.on("GET", "/me", LoopbackServer::sequence({LoopbackReply::json(200, authtest::meAnswer("[]")),
                                                    LoopbackReply::json(200, authtest::meAnswer(kTwo))}));
  run.h.on("POST", "/auth/logout", LoopbackReply::json(200, "{}"));
  run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.exists("org-selection-retry"); }));
  EXPECT_EQ(run.h.text("live-empty-message"), app::tr("emptyOrgs", "fr"));
  EXPECT_EQ(run.h.find<fw::ui::ActionButton>("org-selection-logout").labelText(), app::tr("logout", "fr"));
  EXPECT_FALSE(run.h.exists("org-card-o-1"));
  run.h.click("org-selection-retry");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.exists("org-card-o-1"); }));
  EXPECT_EQ(run.h.count("GET", "/me"), 2u);
  EXPECT_FALSE(run.h.exists("org-selection-retry"));
}

TEST(OrgSelectionScreen, SigningOutFromAnEmptyListEndsOnLogin) {
  OrgRun run;
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer("[]")));
  run.h.on("POST", "/auth/logout", LoopbackReply::json(200, "{}"));
  run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.exists("org-selection-logout"); }));
  run.h.click("org-selection-logout");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/login"; }));
  // The logout request carries the refresh token from the session, so the screen's sign-out must
  // read it before the store is cleared.
  EXPECT_EQ(run.h.lastBody("POST", "/auth/logout"), R"({"refreshToken":"refresh-1"})");
  EXPECT_FALSE(run.h.has(app::SessionStorage::kRefreshToken));
  EXPECT_EQ(run.h.state().status, app::AuthStatus::unauthenticated);
}

TEST(OrgSelectionScreen, AFailedLoadOffersRetry) {
  OrgRun run;
  // A 500 must lead to the error panel and not to the empty-list state, which would wrongly tell
  // the user they have no company.
  run.h.on("GET", "/me", LoopbackServer::sequence({LoopbackReply::json(500, "{}"),
                                                    LoopbackReply::json(200, authtest::meAnswer(kTwo))}));
  run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.exists(app::LiveError::kKey); }));
  EXPECT_EQ(run.h.text("live-error-message"), "Could not load live data. Check connection and retry.");
  run.h.click("live-error-action");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.exists("org-card-o-2"); }));
  EXPECT_FALSE(run.h.exists(app::LiveError::kKey));
}

TEST(OrgSelectionScreen, BackLeavesTheSelectionAlone) {
  OrgRun run;
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer(kTwo)));
  // go() leaves no earlier route to return to, so back ends on "/home" and not on "/no-access".
  run.h.router().go("/no-access");
  run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.exists("org-card-o-1"); }));
  run.h.click("org-selection-screen-bar-back");
  EXPECT_EQ(run.h.router().path(), "/home");  // nothing below: home
  // Reaching home this way must not select a company, unlike a click on a card, which leads to the
  // same route.
  EXPECT_EQ(run.h.container().read(app::selectedOrgProvider), std::nullopt);
}
