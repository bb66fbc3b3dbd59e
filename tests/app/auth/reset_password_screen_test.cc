/*
 * Tests setting a new password with a reset code, from the checks made on the screen to the
 * handling of the server's answer. A ResetRun opens the screen with a code already in its field,
 * fills both password fields and presses save. Bad input must stop before a request is sent; after
 * a request, tests wait for busy() to drop or for the route to change. A refused code marks the
 * link as expired and offers a new one, while other failures leave the user free to retry with the
 * same code.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "app/auth/screen_harness.h"
#include "features/auth/reset_password_screen.h"
#include "base/i18n/tr.h"

using authtest::ScreenHarness;
using testsupport::LoopbackReply;

namespace {

// Fourteen characters with upper and lower case, digits and marks, so it passes the length and
// strength checks and leaves the code or the server's reply to decide the result.
constexpr const char* kGood = "Tolbrenn-2026!";

struct ResetRun {
  explicit ResetRun(const std::string& language = "en") : h(language, "/reset") {}
  // The token prefills the code field, where the user can still edit it; nullopt leaves the field
  // empty.
  app::ResetPasswordScreen& open(std::optional<std::string> token = std::string("tok-1")) {
    return h.open<app::ResetPasswordScreen>(std::move(token));
  }
  void fill(const std::string& password, const std::string& confirmation) {
    h.type("reset-new-entry", password);
    h.type("reset-confirm-entry", confirmation);
  }
  // Returns right after the click without waiting for a reply, so the caller must wait before it
  // reads a server result. That also lets a test look at the busy state.
  void save(const std::string& password, const std::string& confirmation) {
    fill(password, confirmation);
    h.click("reset-save");
  }
  // A hidden error gives "<no error>" in place of whatever text the label may still hold.
  std::string error() { return h.shows("reset-error") ? h.text("reset-error") : "<no error>"; }
  ScreenHarness h;
};

}  // namespace

TEST(ResetPasswordScreen, ASavedPasswordDropsTheSignInAndLeadsToLogin) {
  ResetRun run;
  run.h.storeTokens();
  run.h.on("POST", "/auth/reset", LoopbackReply::json(204, ""));
  run.open();
  EXPECT_EQ(run.h.find<Gtk::Entry>("reset-code-entry").get_text(), "tok-1");
  // The typed code replaces the one from the link and is trimmed: "  tok-2 " is sent as "tok-2".
  // The password is not trimmed, because a leading space is part of it and must reach the server
  // unchanged.
  run.h.type("reset-code-entry", "  tok-2 ");
  run.save(" Tolbrenn 2026", " Tolbrenn 2026");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/login"; }));
  EXPECT_EQ(run.h.lastBody("POST", "/auth/reset"), R"({"token":"tok-2","newPassword":" Tolbrenn 2026"})");
  EXPECT_FALSE(run.h.has(app::SessionStorage::kRefreshToken));
  EXPECT_EQ(run.h.state().status, app::AuthStatus::unauthenticated);
  EXPECT_EQ(run.h.count("POST", "/auth/logout"), 0u);  // dropped here, the server is not asked
}

TEST(ResetPasswordScreen, TheMeterFollowsTheTyping) {
  ResetRun run("fr");
  auto& screen = run.open();
  EXPECT_EQ(run.h.text("reset-strength"), app::tr("resetStrength", "fr") + ": 0/5");
  struct Row {
    std::string password;
    int strength;
  };
  // The passwords go through the same field in turn, ending with "" to show that the meter also
  // falls back to 0. The middle two are both twelve characters long; putting "!" in place of the
  // last digit lifts the score from 4 to 5, and the bar from 0.8 to 1.0.
  for (const Row& row : {Row{"abcdefgh", 1}, Row{"Abcdefgh1234", 4}, Row{"Abcdefgh123!", 5}, Row{"", 0}}) {
    run.h.type("reset-new-entry", row.password);
    EXPECT_EQ(screen.strength(), row.strength) << row.password;
    EXPECT_EQ(run.h.text("reset-strength"), app::tr("resetStrength", "fr") + ": " + std::to_string(row.strength) + "/5");
    EXPECT_DOUBLE_EQ(run.h.find<Gtk::ProgressBar>("reset-strength-bar").get_fraction(), row.strength / 5.0);
  }
}

TEST(ResetPasswordScreen, TheScreenChecksBeforeSending) {
  struct Row {
    std::optional<std::string> token;
    std::string password;
    std::string confirmation;
    std::string en;
  };
  // A code made of spaces counts as missing. The lengths sit just outside the limits:
  // "Abcdefgh12!" has 11 characters against a minimum of 12, and the next row has 201 against a
  // maximum of 200. The last pair differs only in its final character.
  const std::vector<Row> rows = {
      {std::nullopt, kGood, kGood, "Paste the reset code from your email link."},
      {std::string("   "), kGood, kGood, "Paste the reset code from your email link."},
      {std::string("tok"), "Abcdefgh12!", "Abcdefgh12!", "The password must be at least 12 characters."},
      {std::string("tok"), std::string(201, 'a'), std::string(201, 'a'), "The password must be at most 200 characters."},
      {std::string("tok"), kGood, "Tolbrenn-2026?", "Passwords must match and reach strength 2/5."},
  };
  for (const auto& row : rows) {
    ResetRun run;
    run.open(row.token);
    if (!row.token) {
      EXPECT_EQ(run.h.find<Gtk::Entry>("reset-code-entry").get_text(), "");
    }
    run.save(row.password, row.confirmation);
    ScreenHarness::settle();
    EXPECT_EQ(run.error(), row.en) << row.password;
    // Counts requests to any endpoint, so the screen must have stopped before contacting the
    // server at all.
    EXPECT_EQ(run.h.server.requests().size(), 0u);
  }
}

TEST(ResetPasswordScreen, TwelveLowerCaseLettersAreEnough) {
  ResetRun run;
  run.h.on("POST", "/auth/reset", LoopbackReply::json(200, "{}"));
  run.open();
  // Exactly the minimum length, and without capitals, digits or marks, so it also shows that the
  // required 2/5 can be reached by lower-case letters alone.
  run.save("abcdefghijkl", "abcdefghijkl");
  EXPECT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/login"; }));
}

// Only a refusal of the code offers a new link; the server's or the connection's failure
// keeps the code and says what happened.
TEST(ResetPasswordScreen, EachRefusalShowsItsTextAndOnlyARefusedCodeExpiresTheLink) {
  struct Row {
    int status;
    std::string body;
    std::string key;
    std::string en;
    bool expired;
  };
  // For a 400 the body decides: weak_password picks a text by its reason and falls back to the
  // too-short one without a reason, invalid_token expires the link, and another error gives the
  // general save text. The 401 and 404 rows expire the link with an empty body.
  const std::vector<Row> rows = {
      {429, "{}", "rateLimited", "Too many attempts. Wait a minute and try again.", false},
      {400, R"({"error":"weak_password","reason":"common"})", "isoPwCommon",
       "This password is too common. Choose a less predictable one.", false},
      {400, R"({"error":"weak_password","reason":"too_long"})", "isoPwTooLong",
       "The password must be at most 200 characters.", false},
      {400, R"({"error":"weak_password"})", "isoPwTooShort", "The password must be at least 12 characters.", false},
      {400, R"({"error":"invalid_token"})", "resetErrExpired", "This reset link is invalid or expired. Request a new one.",
       true},
      {401, "{}", "resetErrExpired", "This reset link is invalid or expired. Request a new one.", true},
      {404, "{}", "resetErrExpired", "This reset link is invalid or expired. Request a new one.", true},
      {410, R"({"error":"token_expired"})", "resetErrExpired",
       "This reset link is invalid or expired. Request a new one.", true},
      {500, "{}", "authErrServer", "The server had a problem. Try again in a moment.", false},
      {503, "{}", "authErrServer", "The server had a problem. Try again in a moment.", false},
      {400, R"({"error":"bad_request"})", "resetErrSave", "Could not save the new password. Try again.", false},
  };
  for (const char* language : {"en", "ar"}) {
    for (const auto& row : rows) {
      ResetRun run(language);
      run.h.on("POST", "/auth/reset", LoopbackReply::json(row.status, row.body));
      auto& screen = run.open();
      run.save(kGood, kGood);
      // Both conditions are needed: an idle screen alone could also mean that nothing was sent.
      ASSERT_TRUE(ScreenHarness::until([&] { return run.h.count("POST", "/auth/reset") == 1 && !screen.busy(); }));
      ScreenHarness::settle();
      EXPECT_EQ(run.error(), std::string(language) == "en" ? row.en : app::tr(row.key, language))
          << row.status << " " << row.body;
      EXPECT_EQ(screen.linkExpired(), row.expired) << row.status << " " << row.body;
      EXPECT_EQ(run.h.shows("reset-new-link"), row.expired) << row.status << " " << row.body;
      // The code and password stay in their fields even when the code was refused, so a retry
      // needs no retyping.
      EXPECT_EQ(run.h.find<Gtk::Entry>("reset-code-entry").get_text(), "tok-1");
      EXPECT_EQ(run.h.find<Gtk::Entry>("reset-new-entry").get_text(), kGood);
      EXPECT_EQ(run.h.router().path(), "/reset");
    }
  }
}

TEST(ResetPasswordScreen, OfflineKeepsTheCodeForAnotherTry) {
  ResetRun run;
  run.h.goOffline();
  auto& screen = run.open();
  run.save(kGood, kGood);
  ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
  EXPECT_EQ(run.error(), "Cannot reach the server. Check your connection and try again.");
  EXPECT_FALSE(screen.linkExpired());
  EXPECT_FALSE(run.h.shows("reset-new-link"));
}

TEST(ResetPasswordScreen, AnExpiredLinkLeadsToANewOneAndTheNextTryClearsIt) {
  ResetRun run;
  // The second reply is held back 200 ms so that the busy state can be inspected after the second
  // save.
  run.h.on("POST", "/auth/reset", testsupport::LoopbackServer::sequence(
                                      {LoopbackReply::json(410, "{}"), LoopbackReply::json(500, "{}").after(std::chrono::milliseconds(200))}));
  auto& screen = run.open();
  run.save(kGood, kGood);
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.linkExpired(); }));
  ScreenHarness::settle();
  EXPECT_EQ(run.h.find<fw::ui::ActionButton>("reset-new-link").labelText(), "Send reset link");
  run.h.click("reset-save");
  EXPECT_TRUE(screen.busy());
  // The expired mark is cleared when the new attempt starts, not when its reply arrives. The 500
  // that follows must not bring it back.
  EXPECT_FALSE(screen.linkExpired());
  EXPECT_FALSE(run.h.find("reset-code").get_sensitive());
  ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
  EXPECT_FALSE(screen.linkExpired());
  // The first run ended with the mark cleared, so a fresh one is needed to reach the expired state
  // and follow its button.
  ResetRun again;
  again.h.on("POST", "/auth/reset", LoopbackReply::json(401, "{}"));
  auto& expired = again.open();
  again.save(kGood, kGood);
  ASSERT_TRUE(ScreenHarness::until([&] { return expired.linkExpired(); }));
  ScreenHarness::settle();
  again.h.click("reset-new-link");
  EXPECT_EQ(again.h.router().path(), "/forgot");
  // "/forgot" is opened on top of the reset screen, so the user can still go back.
  EXPECT_TRUE(again.h.router().canPop());
}
