/*
 * Checks the screen shown to a signed-in user who has no fleet role: its texts, when it offers a
 * change of company, and signing out. The switch button depends on the membership list from GET
 * /me, so tests script that reply before opening the screen and wait for the request or the button
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/auth/screen_harness.h"
#include "features/auth/no_access_screen.h"
#include "base/i18n/tr.h"

using authtest::ScreenHarness;
using authtest::membership;
using testsupport::LoopbackReply;

namespace {

struct NoAccessRun {
  // Tokens are stored before the screen opens, so a run starts with a sign-in that the sign-out
  // test can see removed.
  explicit NoAccessRun(const std::string& language = "en") : h(language, "/no-access") { h.storeTokens(); }
  void open() { h.open<app::NoAccessScreen>(); }
  ScreenHarness h;
};

}  // namespace

TEST(NoAccessScreen, SaysWhyAndOffersAnotherCompanyToAMemberOfTwo) {
  NoAccessRun run;
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer("[" + membership("o-1", "Atlas") + "," +
                                                                       membership("o-2", "Béton Sud") + "]")));
  run.open();
  EXPECT_EQ(run.h.find<fw::ui::AppBar>("no-access-screen-bar").title(), "TOLBRENN Fleet");
  EXPECT_EQ(run.h.text("no-access-title"), "No access to TOLBRENN Fleet");
  EXPECT_EQ(run.h.text("no-access-body"),
            "Your account has no fleet role in this company. Ask your administrator to give you one.");
  // The button needs the /me answer, so it is awaited, unlike the title and body, which are read
  // straight after opening.
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.shows("no-access-switch"); }));
  EXPECT_EQ(run.h.find<fw::ui::ActionButton>("no-access-switch").labelText(), "Switch company");
  run.h.click("no-access-switch");
  EXPECT_EQ(run.h.router().path(), "/orgs");
}

TEST(NoAccessScreen, OneMembershipOrAListStillLoadingShowsOnlySignOut) {
  {
    NoAccessRun run;
    run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer("[" + membership("o-1", "Atlas") + "]")));
    run.open();
    ASSERT_TRUE(ScreenHarness::until([&] { return run.h.count("GET", "/me") == 1; }));
    ScreenHarness::settle();
    EXPECT_FALSE(run.h.shows("no-access-switch"));
    EXPECT_TRUE(run.h.shows("no-access-sign-out"));
  }
  {
    NoAccessRun run;
    // This reply never completes, which holds the list in its loading state for the rest of the
    // block.
    run.h.on("GET", "/me", LoopbackReply::stalled());
    run.open();
    // Waiting for the request to reach the server, then settling, gives a wrongly shown button
    // time to appear before its absence is checked.
    ASSERT_TRUE(run.h.server.waitForRequests(1));
    ScreenHarness::settle();
    EXPECT_FALSE(run.h.shows("no-access-switch"));
    EXPECT_TRUE(run.h.shows("no-access-sign-out"));
  }
}

TEST(NoAccessScreen, SignOutEndsOnLogin) {
  NoAccessRun run;
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer()));
  run.h.on("POST", "/auth/logout", LoopbackReply::json(200, "{}"));
  run.open();
  run.h.click("no-access-sign-out");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/login"; }));
  EXPECT_EQ(run.h.count("POST", "/auth/logout"), 1u);
  EXPECT_FALSE(run.h.has(app::SessionStorage::kRefreshToken));
}

TEST(NoAccessScreen, FollowsTheInterfaceLanguage) {
  NoAccessRun run("fr");
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer()));
  run.open();
  EXPECT_EQ(run.h.find<fw::ui::AppBar>("no-access-screen-bar").title(), "TOLBRENN Zuzozi");
  EXPECT_EQ(run.h.text("no-access-title"), "Aucun accès à TOLBRENN Zuzozi");
  EXPECT_EQ(run.h.find<fw::ui::ActionButton>("no-access-sign-out").labelText(), "Se déconnecter");
  // The language changes while the screen is open, so the bar and title must update in place
  // without reopening.
  run.h.setLanguage("ar");
  EXPECT_EQ(run.h.find<fw::ui::AppBar>("no-access-screen-bar").title(), "TOLBRENN الأسطول");
  EXPECT_EQ(run.h.text("no-access-title"), app::tr("noAccessTitle", "ar"));
}
