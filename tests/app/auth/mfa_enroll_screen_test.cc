/*
 * Checks the screen on which a user sets up an authenticator app before the sign-in can finish.
 * EnrollRun opens it with the requirement that the login screen would hand over; the screen then
 * asks for its setup by itself, and ready() waits until the key has come. From there a test types
 * a code and confirms it, which leads to "/home", or cancels, which leads to "/login". A failed
 * start offers a retry, while a failed confirmation keeps the key and the typed code.
 */
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "app/auth/screen_harness.h"
#include "features/auth/mfa_enroll_screen.h"
#include "components/url_opener_provider.h"
#include "base/i18n/tr.h"

using authtest::ScreenHarness;
using testsupport::LoopbackReply;

namespace {

// The key has 32 characters, which divide evenly into eight groups of four. The link repeats the
// same key, so the tests can tell the grouped, the copied and the opened form apart.
constexpr const char* kSetup =
    R"({"secret":"JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP","otpauthUrl":"otpauth://totp/TOLBRENN:sam?secret=JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP","issuer":"TOLBRENN"})";

struct EnrollRun {
  explicit EnrollRun(const std::string& language = "en") : h(language, "/mfa-enroll") {}
  // By default there is a token and a reason. Passing std::nullopt opens the screen as if it had
  // been reached without a requirement.
  app::MfaEnrollScreen& open(std::optional<app::MfaEnrollmentRequired> requirement = app::MfaEnrollmentRequired{
                                 "en-1", std::string("company_policy")}) {
    return h.open<app::MfaEnrollScreen>(std::move(requirement));
  }
  // An idle screen alone is not enough, because a failed start ends the busy state too; the setup
  // has to be there as well. After a failed start this returns false.
  bool ready(app::MfaEnrollScreen& screen) {
    return ScreenHarness::until([&] { return !screen.busy() && screen.setup().has_value(); });
  }
  std::string error() { return h.shows("mfa-enroll-error") ? h.text("mfa-enroll-error") : "<no error>"; }
  ScreenHarness h;
};

}  // namespace

TEST(MfaEnrollScreen, ShowsTheGroupedKeyAndFinishesTheSignIn) {
  EnrollRun run;
  // Answered late enough for the progress to be seen while the setup is on its way.
  run.h.on("POST", "/auth/mfa/enroll/start", LoopbackReply::json(200, kSetup).after(std::chrono::milliseconds(300)));
  run.h.on("POST", "/auth/mfa/enroll/complete",
           LoopbackReply::json(200, R"({"accessToken":"a-3","refreshToken":"r-3"})"));
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer()));
  auto& screen = run.open();
  // Read right after opening, while the delayed reply is still out: progress is shown, and there
  // is no button to confirm a key that has not come.
  EXPECT_TRUE(run.h.shows("mfa-enroll-progress"));
  EXPECT_FALSE(run.h.shows("mfa-enroll-activate"));
  ASSERT_TRUE(run.ready(screen));
  EXPECT_EQ(run.h.lastBody("POST", "/auth/mfa/enroll/start"), R"({"enrollmentToken":"en-1"})");
  EXPECT_EQ(run.h.text("mfa-enroll-secret"), "JBSW Y3DP EHPK 3PXP JBSW Y3DP EHPK 3PXP");
  EXPECT_EQ(run.h.text("mfa-enroll-reason"),
            "Your company requires two-step verification for every account. Set up an authenticator app to continue.");
  EXPECT_TRUE(run.h.shows("mfa-enroll-open"));
  EXPECT_FALSE(run.h.shows("mfa-enroll-retry"));
  EXPECT_FALSE(run.h.shows("mfa-enroll-screen-bar-back"));
  EXPECT_FALSE(run.h.shows("mfa-enroll-progress"));
  // The field holds six characters at most; a seventh is dropped.
  run.h.type("mfa-enroll-code-entry", "1234567");
  EXPECT_EQ(run.h.find<Gtk::Entry>("mfa-enroll-code-entry").get_text(), "123456");
  run.h.click("mfa-enroll-activate");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/home"; }));
  // Compared as parsed JSON, so key order does not matter. The code is the six characters that the
  // field kept, not the seven typed.
  EXPECT_EQ(nlohmann::json::parse(run.h.lastBody("POST", "/auth/mfa/enroll/complete")),
            nlohmann::json::parse(R"({"enrollmentToken":"en-1","code":"123456"})"));
  EXPECT_EQ(run.h.state().status, app::AuthStatus::authenticated);
}

TEST(MfaEnrollScreen, AShortSecretEndsWithAShorterGroup) {
  EnrollRun run;
  // Ten characters give groups of 4, 4 and 2, with no space after the last one.
  run.h.on("POST", "/auth/mfa/enroll/start", LoopbackReply::json(200, R"({"secret":"ABCDEFGHIJ","otpauthUrl":""})"));
  // Without a reason the screen falls back to the text about administrator accounts.
  auto& screen = run.open(app::MfaEnrollmentRequired{"en-1", std::nullopt});
  ASSERT_TRUE(run.ready(screen));
  EXPECT_EQ(run.h.text("mfa-enroll-secret"), "ABCD EFGH IJ");
  EXPECT_FALSE(run.h.shows("mfa-enroll-open"));  // no setup link
  EXPECT_EQ(run.h.text("mfa-enroll-reason"),
            "Your account has an administrator role, so it must be protected by an authenticator app before you can "
            "continue.");
}

TEST(MfaEnrollScreen, StartFailuresOfferRetry) {
  struct Row {
    int status;
    std::string body;
    std::string key;
  };
  // At the start a 401 means an expired session whatever its message says, even "Invalid code",
  // since no code has been sent yet. A 200 without a secret is a failure too, as there would be no
  // key to show.
  const std::vector<Row> rows = {
      {401, R"({"message":"Invalid code"})", "isoMfaEnrollExpired"},
      {401, "{}", "isoMfaEnrollExpired"},
      {409, "{}", "isoMfaEnrollAlready"},
      {429, "{}", "rateLimited"},
      {500, "{}", "isoMfaEnrollFailed"},
      {200, R"({"otpauthUrl":"otpauth://x"})", "isoMfaEnrollFailed"},  // no secret
  };
  for (const char* language : {"en", "ar"}) {
    for (const auto& row : rows) {
      EnrollRun run(language);
      // The replies are used in order: the failure answers the screen's own request, and the good
      // setup answers the press on retry.
      run.h.on("POST", "/auth/mfa/enroll/start",
               testsupport::LoopbackServer::sequence(
                   {LoopbackReply::json(row.status, row.body), LoopbackReply::json(200, kSetup)}));
      auto& screen = run.open();
      ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
      ScreenHarness::settle();
      EXPECT_EQ(run.error(), app::tr(row.key, language)) << row.status << " " << row.body;
      EXPECT_TRUE(run.h.shows("mfa-enroll-retry"));
      EXPECT_FALSE(run.h.shows("mfa-enroll-activate"));
      run.h.click("mfa-enroll-retry");
      ASSERT_TRUE(run.ready(screen));
      // The retry has to clear the old error as well as bring the key.
      EXPECT_EQ(run.error(), "<no error>");
    }
  }
}

TEST(MfaEnrollScreen, ConfirmationFailuresKeepTheKeyAndTheCode) {
  struct Row {
    int status;
    std::string body;
    std::string en;
  };
  // Here the message of a 401 does count: "Invalid code" asks for the next code, while any other
  // message, such as "Expired", sends the user back to sign in. The last two rows are 200 answers
  // that do not hold both tokens, so they are no sign-in and read as a failed setup.
  const std::vector<Row> rows = {
      {401, R"({"message":"Invalid code"})", "Wrong or already used code. Wait for the next code and try again."},
      {401, R"({"message":"Expired"})", "This setup session has expired. Sign in again."},
      {409, "{}", "Two-step verification is already active. Sign in again."},
      {429, "{}", "Too many attempts. Wait a minute and try again."},
      {500, "{}", "Setup failed. Try again in a moment."},
      {200, R"({"mfaRequired":true,"challengeToken":"c"})", "Setup failed. Try again in a moment."},
      {200, R"({"accessToken":"only"})", "Setup failed. Try again in a moment."},
  };
  for (const auto& row : rows) {
    EnrollRun run;
    run.h.on("POST", "/auth/mfa/enroll/start", LoopbackReply::json(200, kSetup));
    run.h.on("POST", "/auth/mfa/enroll/complete", LoopbackReply::json(row.status, row.body));
    auto& screen = run.open();
    ASSERT_TRUE(run.ready(screen));
    run.h.type("mfa-enroll-code-entry", "654321");
    // Confirms with the Enter key's signal, where other tests press the button, so both ways are
    // covered.
    run.h.find<Gtk::Entry>("mfa-enroll-code-entry").activate();
    // The screen was already idle before the code was sent, so the count is what shows that this
    // request went out.
    ASSERT_TRUE(
        ScreenHarness::until([&] { return run.h.count("POST", "/auth/mfa/enroll/complete") == 1 && !screen.busy(); }));
    ScreenHarness::settle();
    EXPECT_EQ(run.error(), row.en) << row.status << " " << row.body;
    EXPECT_TRUE(run.h.shows("mfa-enroll-secret"));
    EXPECT_EQ(run.h.find<Gtk::Entry>("mfa-enroll-code-entry").get_text(), "654321");
    EXPECT_EQ(run.h.router().path(), "/mfa-enroll");
  }
}

TEST(MfaEnrollScreen, OnlySixDigitsAreSent) {
  EnrollRun run;
  run.h.on("POST", "/auth/mfa/enroll/start", LoopbackReply::json(200, kSetup));
  auto& screen = run.open();
  ASSERT_TRUE(run.ready(screen));
  // " 12345" is six characters, five digits once trimmed.
  for (const char* code : {"12345", "12 345", "12a456", " 12345", ""}) {
    run.h.type("mfa-enroll-code-entry", code);
    run.h.click("mfa-enroll-activate");
    ScreenHarness::settle();
    EXPECT_EQ(run.error(), "Code must be 6 digits.") << code;
  }
  // The error text of one code may still be standing when the next is tried, so this count is the
  // proof that none of them was sent.
  EXPECT_EQ(run.h.count("POST", "/auth/mfa/enroll/complete"), 0u);
}

TEST(MfaEnrollScreen, WithoutARequirementOnlyCancelRemains) {
  EnrollRun run;
  // With no token there is nothing to ask the server for, neither a setup nor a cancel, and so the
  // request list at the end is empty.
  run.open(std::nullopt);
  ScreenHarness::settle();
  EXPECT_EQ(run.error(), "This setup session has expired. Sign in again.");
  EXPECT_FALSE(run.h.shows("mfa-enroll-retry"));
  EXPECT_FALSE(run.h.shows("mfa-enroll-activate"));
  EXPECT_FALSE(run.h.shows("mfa-enroll-progress"));
  run.h.click("mfa-enroll-cancel");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/login"; }));
  EXPECT_EQ(run.h.server.requests().size(), 0u);
}

TEST(MfaEnrollScreen, CancelDropsThePendingSignIn) {
  EnrollRun run;
  run.h.on("POST", "/auth/mfa/enroll/start", LoopbackReply::json(200, kSetup));
  // The cancel is answered with a failure on purpose: the user must get back to the login screen
  // even so.
  run.h.on("POST", "/auth/mfa/enroll/cancel", LoopbackReply::json(500, "{}"));
  auto& screen = run.open();
  ASSERT_TRUE(run.ready(screen));
  run.h.click("mfa-enroll-cancel");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/login"; }));
  EXPECT_EQ(run.h.lastBody("POST", "/auth/mfa/enroll/cancel"), R"({"enrollmentToken":"en-1"})");
}

TEST(MfaEnrollScreen, CopiesTheKeyAndSaysWhenNoAuthenticatorOpens) {
  EnrollRun run;
  std::vector<std::string> opened;
  // Takes the place of the system's link opener. It records the link and answers false, as if no
  // application had taken it. The override is added before the screen opens.
  run.h.extraOverrides.push_back(app::urlOpenerProvider.overrideWithValue([&opened](std::string url) -> fw::Task<bool> {
    opened.push_back(url);
    co_return false;
  }));
  run.h.on("POST", "/auth/mfa/enroll/start", LoopbackReply::json(200, kSetup));
  auto& screen = run.open();
  ASSERT_TRUE(run.ready(screen));
  run.h.click("mfa-enroll-copy");
  auto clipboard = Gtk::Clipboard::get();
  std::optional<std::string> copied;
  // The clipboard answers through a callback from the main loop, so the text is not there when
  // this call returns and has to be awaited.
  clipboard->request_text([&copied](const Glib::ustring& text) { copied = text; });
  ASSERT_TRUE(ScreenHarness::until([&] { return copied.has_value(); }));
  // The copied key has no spaces, unlike the grouped one on the screen.
  EXPECT_EQ(*copied, "JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI");
  EXPECT_EQ(run.h.host().snackBars().text(), "Key copied.");

  run.h.click("mfa-enroll-open");
  // Waits for the old message to go and not for the new wording, so a wrong text fails in the next
  // line, where it is printed.
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.host().snackBars().text() != "Key copied."; }));
  EXPECT_EQ(run.h.host().snackBars().text(), "No authenticator app found. Copy the key and add it by hand.");
  EXPECT_EQ(opened, std::vector<std::string>{"otpauth://totp/TOLBRENN:sam?secret=JBMRJ6EKCWZR0FQOGWITP2VPTILP1DCI"});
}

// As on the second-factor screen: the code entry keeps its direction, its place and the
// side of its digits through a refusal and a change of language.
TEST(MfaEnrollScreen, TheCodeEntryStaysLeftToRight) {
  for (const char* language : {"en", "fr", "ar"}) {
    SCOPED_TRACE(language);
    EnrollRun run(language);
    run.h.followDirection();
    run.h.on("POST", "/auth/mfa/enroll/start", LoopbackReply::json(200, kSetup));
    run.h.on("POST", "/auth/mfa/enroll/complete", LoopbackReply::json(401, R"({"message":"Invalid code"})"));
    auto& screen = run.open();
    ASSERT_TRUE(run.ready(screen));
    run.h.type("mfa-enroll-code-entry", "654321");
    // The step handed over brings about the refusal and returns true once the error line is up, so
    // that the entry can be compared with the refusal on screen.
    run.h.expectStaysLeftToRight("mfa-enroll-code-entry", [&] {
      run.h.click("mfa-enroll-activate");
      return ScreenHarness::until([&] { return !screen.busy() && run.h.shows("mfa-enroll-error"); });
    });
  }
}
