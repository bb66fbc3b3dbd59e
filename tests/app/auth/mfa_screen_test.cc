/*
 * Drives the MFA code entry through a fake server and checks what a user can observe: the error
 * text, the route and the requests sent. A test builds an MfaRun, scripts the reply where it needs
 * one, opens the screen, then types and clicks by widget name. Replies arrive asynchronously, so a
 * test waits until busy() drops or the route changes before it reads the outcome. Table rows get a
 * fresh harness, which keeps request counts and error texts from leaking between them.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "app/auth/screen_harness.h"
#include "features/auth/mfa_screen.h"
#include "base/i18n/tr.h"
#include "data/orgs/org_providers.h"

using authtest::ScreenHarness;
using testsupport::LoopbackReply;

namespace {

// Starts the router on "/mfa", so a later path of "/mfa" means that the screen did not navigate.
// The harness is a public member because tests script replies and read state on it directly.
struct MfaRun {
  explicit MfaRun(const std::string& language = "en") : h(language, "/mfa") {}
  // The default "ch-1" is the value the sign-in test expects back as challengeToken. Pass nullopt
  // or an empty string to open the screen without a usable token.
  app::MfaScreen& open(std::optional<std::string> token = std::string("ch-1")) {
    return h.open<app::MfaScreen>(std::move(token));
  }
  // Runs one whole attempt, opening the screen itself, so replies must be scripted before the
  // call. The wait uses EXPECT because gtest's ASSERT macros cannot return from a function that
  // yields a string. A hidden error comes back as "<no error>", which makes a failed comparison
  // readable.
  std::string errorAfter(const std::string& code) {
    auto& screen = open();
    h.type("mfa-code-entry", code);
    h.click("mfa-verify");
    EXPECT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
    ScreenHarness::settle();
    return h.shows("mfa-error") ? h.text("mfa-error") : std::string("<no error>");
  }
  ScreenHarness h;
};

}  // namespace

TEST(MfaScreen, EachRefusalShowsItsTextInEveryLanguage) {
  struct Row {
    int status;
    std::string body;
    std::optional<std::string> key;  // none: the server's own message, as written
    std::string en;
  };
  // The body can decide as well as the status: 403 shows the server's message when there is one
  // and the generic text for "{}". A 503 message is shown, but "boom" from a 500 is not. The 200
  // row lacks a refreshToken, so it counts as a failure.
  const std::vector<Row> rows = {
      {401, "{}", "authErrBadCode", "Invalid or expired code. Try again."},
      {429, "{}", "authErrTooMany", "Too many attempts. Wait a minute and try again."},
      {403, R"({"message":"Compte suspendu par l’administrateur."})", std::nullopt,
       "Compte suspendu par l’administrateur."},
      {403, "{}", "authErrServer", "The server had a problem. Try again in a moment."},
      {503, R"({"message":"Maintenance until 10:00"})", std::nullopt, "Maintenance until 10:00"},
      {500, R"({"message":"boom"})", "authErrServer", "The server had a problem. Try again in a moment."},
      {200, R"({"accessToken":"a"})", "authErrUnexpected", "Something went wrong. Try again."},
  };
  for (const char* language : {"en", "fr", "ar"}) {
    for (const auto& row : rows) {
      MfaRun run(language);
      run.h.on("POST", "/auth/mfa/challenge", LoopbackReply::json(row.status, row.body));
      const std::string shown = run.errorAfter("123456");
      // English is compared with the literal, which pins the wording itself; other languages go
      // through the catalogue. The test for a missing key comes first, so *row.key is not
      // evaluated on nullopt.
      const std::string expected = (std::string(language) == "en" || !row.key) ? row.en : app::tr(*row.key, language);
      EXPECT_EQ(shown, expected) << language << " " << row.status << " " << row.body;
      EXPECT_EQ(run.h.router().path(), "/mfa");
    }
  }
}

TEST(MfaScreen, OfflineSaysTheServerCannotBeReached) {
  MfaRun run;
  run.h.goOffline();
  EXPECT_EQ(run.errorAfter("123456"), "Unable to reach the server. Check your connection and try again.");
}

TEST(MfaScreen, ASixCharacterCodeSignsInAndGoesHome) {
  MfaRun run;
  run.h.on("POST", "/auth/mfa/challenge", LoopbackReply::json(200, R"({"accessToken":"a-2","refreshToken":"r-2"})"));
  run.h.on("GET", "/me",
           LoopbackReply::json(200, authtest::meAnswer("[" + authtest::membership("o-4", "Atlas") + "]")));
  run.open();
  run.h.type("mfa-code-entry", "12ab5!");               // only the length is the screen's to check
  run.h.find<Gtk::Entry>("mfa-code-entry").activate();  // Enter runs the check
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/home"; }));
  // Parsed before comparing, so the order of the JSON members does not matter.
  EXPECT_EQ(nlohmann::json::parse(run.h.lastBody("POST", "/auth/mfa/challenge")),
            nlohmann::json::parse(R"({"challengeToken":"ch-1","code":"12ab5!"})"));
  EXPECT_EQ(run.h.state().status, app::AuthStatus::authenticated);
  // The only membership was chosen before going home.
  EXPECT_EQ(run.h.container().read(app::selectedOrgProvider), std::optional<std::string>("o-4"));
}

TEST(MfaScreen, TheScreenChecksLengthAndTokenFirst) {
  struct Row {
    std::optional<std::string> token;
    std::string code;
    std::string en;
  };
  // Each row breaks one rule only: five or zero characters with a good token, or six characters
  // with a missing or empty token.
  const std::vector<Row> rows = {
      {std::string("ch-1"), "12345", "Code must be 6 digits."},
      {std::string("ch-1"), "", "Code must be 6 digits."},
      {std::nullopt, "123456", "This verification step expired. Log in again to get a new code."},
      {std::string(""), "123456", "This verification step expired. Log in again to get a new code."},
  };
  for (const auto& row : rows) {
    MfaRun run;
    run.open(row.token);
    run.h.type("mfa-code-entry", row.code);
    run.h.click("mfa-verify");
    ScreenHarness::settle();
    EXPECT_EQ(run.h.text("mfa-error"), row.en) << row.code;
    EXPECT_EQ(run.h.count("POST", "/auth/mfa/challenge"), 0u);
  }
}

TEST(MfaScreen, TheFieldTakesAtMostSixCharactersAndHasTheFocus) {
  MfaRun run;
  run.open();
  auto& entry = run.h.find<Gtk::Entry>("mfa-code-entry");
  // The window's focus widget: under Xvfb no window manager hands the window the
  // keyboard, so the field's own has-focus stays false.
  EXPECT_TRUE(entry.is_focus());
  // The limit holds for text set by code too: seven characters go in and the first six stay.
  entry.set_text("1234567");
  EXPECT_EQ(entry.get_text(), "123456");
}

TEST(MfaScreen, BusyBlocksAnotherCheckAndRecoveryLeavesForLogin) {
  MfaRun run;
  // The 300 ms delay keeps the first check running while the test tries Enter and the recovery
  // button.
  run.h.on("POST", "/auth/mfa/challenge", LoopbackReply::json(401, "{}").after(std::chrono::milliseconds(300)));
  auto& screen = run.open();
  run.h.type("mfa-code-entry", "123456");
  run.h.click("mfa-verify");
  EXPECT_TRUE(screen.busy());
  run.h.find<Gtk::Entry>("mfa-code-entry").activate();
  run.h.click("mfa-recovery");
  EXPECT_EQ(run.h.router().path(), "/mfa");
  ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
  // Counted after the reply, so a second check that was queued rather than ignored would also show
  // up here.
  EXPECT_EQ(run.h.count("POST", "/auth/mfa/challenge"), 1u);
  run.h.click("mfa-recovery");
  EXPECT_EQ(run.h.router().path(), "/login");
}

// The code reads left to right in every language: the entry keeps its direction, its place
// and the side of its digits through a refusal and a change of language.
TEST(MfaScreen, TheCodeEntryStaysLeftToRight) {
  for (const char* language : {"en", "fr", "ar"}) {
    SCOPED_TRACE(language);
    MfaRun run(language);
    run.h.followDirection();
    run.h.on("POST", "/auth/mfa/challenge", LoopbackReply::json(401, "{}"));
    auto& screen = run.open();
    run.h.type("mfa-code-entry", "123456");
    // The action passed in provokes a refusal and returns true once the screen is idle with its
    // error visible.
    run.h.expectStaysLeftToRight("mfa-code-entry", [&] {
      run.h.click("mfa-verify");
      return ScreenHarness::until([&] { return !screen.busy() && run.h.shows("mfa-error"); });
    });
  }
}
