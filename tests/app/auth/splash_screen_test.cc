/*
 * Follows the splash screen from its first status line to the page it leaves for, against a
 * loopback server and a clock moved by hand. Saved tokens and answers are put in place before the
 * screen opens, since it starts its work at once. The tests then wait on the real loop for the
 * status key to reach "splashCheck" before they advance the clock: the pause must be pending
 * before time moves. A move shows as a change of the router's path.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/auth/screen_harness.h"
#include "base/session/session_storage.h"
#include "features/auth/splash_screen.h"
#include "base/i18n/tr.h"
#include "data/orgs/org_providers.h"

using authtest::ScreenHarness;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

namespace {

// Starts the router at "/splash", so that leaving shows as another path and staying as the same
// one.
struct SplashRun {
  explicit SplashRun(const std::string& language = "en") : h(language, "/splash") {}
  app::SplashScreen& open() { return h.open<app::SplashScreen>(); }
  std::string status() { return h.text("splash-status"); }
  ScreenHarness h;
};

}  // namespace

TEST(SplashScreen, WithoutASavedSignInGoesToLoginAfterThePause) {
  SplashRun run;
  auto& screen = run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.statusKey() == "splashCheck"; }));
  EXPECT_EQ(run.status(), "Checking server…");
  EXPECT_EQ(run.h.text("splash-tag-line"), "Every vehicle. One clear view.");
  EXPECT_EQ(run.h.text("splash-powered"), "Powered by KavriBiz");
  // Only the pause is waiting: no organisation is waited for.
  EXPECT_EQ(run.h.clock.pendingDelays(), std::vector<std::chrono::milliseconds>{app::SplashScreen::kPause});
  // 399 ms leaves the page in place and one more moves it, which holds the pause to exactly 400
  // ms.
  run.h.clock.advance(std::chrono::milliseconds(399));
  ScreenHarness::settle();
  EXPECT_EQ(run.h.router().path(), "/splash");
  run.h.clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/login"; }));
  EXPECT_EQ(run.h.server.requests().size(), 0u);
}

TEST(SplashScreen, ShowsEachStepWhileItRuns) {
  SplashRun run("fr");
  run.h.storeTokens();
  // The answer comes 200 ms late in real time, which keeps the first step on screen long enough to
  // read it and to change the language.
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer()).after(std::chrono::milliseconds(200)));
  auto& screen = run.open();
  EXPECT_EQ(screen.statusKey(), "splashRestore");
  EXPECT_EQ(run.status(), app::tr("splashRestore", "fr"));
  run.h.setLanguage("ar");
  EXPECT_EQ(run.status(), app::tr("splashRestore", "ar"));
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.statusKey() == "splashCheck"; }));
  EXPECT_EQ(run.status(), app::tr("splashCheck", "ar"));
  // Without this, an Arabic text that fell back to English would pass the check above.
  EXPECT_NE(app::tr("splashCheck", "ar"), app::tr("splashCheck", "en"));
}

TEST(SplashScreen, ASignedInUserGoesHomeWithTheOrganisationSettled) {
  SplashRun run;
  run.h.storeTokens();
  // The saved organisation is the second in the list, so picking the first one by default would
  // fail the test.
  run.h.store.values[app::SessionStorage::kOrgId] = "o-2";
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer("[" + authtest::membership("o-1", "Atlas") + "," +
                                                                       authtest::membership("o-2", "Béjaïa Béton") + "]")));
  auto& screen = run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.statusKey() == "splashCheck"; }));
  EXPECT_EQ(run.h.container().read(app::selectedOrgProvider), std::optional<std::string>("o-2"));
  run.h.clock.advance(app::SplashScreen::kPause);
  EXPECT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/home"; }));
}

TEST(SplashScreen, AnOrganisationListThatNeverComesIsCutOffAfterThreeSeconds) {
  SplashRun run;
  run.h.storeTokens();
  // The start's own "me" fails, so the saved identity signs in (an answer would serve the
  // organisations too); the organisation lookup's never comes.
  run.h.store.values[app::SessionStorage::kOfflineIdentity] = authtest::meAnswer();
  run.h.on("GET", "/me", LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::stalled()}));
  auto& screen = run.open();
  // The second request shows that the lookup has begun; only then does moving the clock measure
  // its cut-off.
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.count("GET", "/me") == 2; }));
  ScreenHarness::settle();
  EXPECT_EQ(screen.statusKey(), "splashRestore");
  run.h.clock.advance(std::chrono::milliseconds(2999));
  ScreenHarness::settle();
  EXPECT_EQ(screen.statusKey(), "splashRestore");
  run.h.clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.statusKey() == "splashCheck"; }));
  // The pause begins after the cut-off, not beside it: 3000 ms and then 400 ms, 3400 ms in all
  // before the page moves.
  run.h.clock.advance(std::chrono::milliseconds(399));
  ScreenHarness::settle();
  EXPECT_EQ(run.h.router().path(), "/splash");
  run.h.clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/home"; }));
}

TEST(SplashScreen, ARefusedSignInGoesToLogin) {
  SplashRun run;
  run.h.storeTokens();
  run.h.on("GET", "/me", LoopbackReply::json(401, "{}"));
  // The refused "me" leads to an attempt to refresh the tokens; refusing that too ends the session
  // and erases the refresh token.
  run.h.on("POST", "/auth/refresh", LoopbackReply::json(401, "{}"));
  auto& screen = run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.statusKey() == "splashCheck"; }));
  run.h.clock.advance(app::SplashScreen::kPause);
  EXPECT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/login"; }));
  EXPECT_FALSE(run.h.has(app::SessionStorage::kRefreshToken));
}

TEST(SplashScreen, AClosedSplashMovesNobody) {
  SplashRun run;
  run.h.storeTokens();
  // The delay makes sure that the screen is closed before the answer comes.
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer()).after(std::chrono::milliseconds(100)));
  run.open();
  run.h.close();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.state().status == app::AuthStatus::authenticated; }));
  ScreenHarness::settle();
  // Five seconds exceed the 3 s cut-off and the 400 ms pause together, so a timer left behind
  // would have fired by now.
  run.h.clock.advance(std::chrono::seconds(5));
  ScreenHarness::settle();
  EXPECT_EQ(run.h.router().path(), "/splash");
}
