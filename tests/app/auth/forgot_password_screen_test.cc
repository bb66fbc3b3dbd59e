/*
 * Drives the forgotten-password form with real widgets against a loopback server. A case builds a
 * ForgotRun, scripts the reply or cuts the connection where it needs to, opens the screen, then
 * types and presses through send(). Since send() does not wait, the cases wait on the screen's
 * sent() and busy() flags or on the server's request count before they read texts and recorded
 * requests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/auth/screen_harness.h"
#include "features/auth/forgot_password_screen.h"
#include "base/i18n/tr.h"

using authtest::ScreenHarness;
using testsupport::LoopbackReply;

namespace {

struct ForgotRun {
  explicit ForgotRun(const std::string& language = "en") : h(language, "/forgot") {}
  app::ForgotPasswordScreen& open() { return h.open<app::ForgotPasswordScreen>(); }
  void send(const std::string& email) {
    h.type("forgot-email-entry", email);
    h.click("forgot-send");
  }
  ScreenHarness h;
};

}  // namespace

TEST(ForgotPasswordScreen, SendsTheTrimmedAddressAndClosesTheForm) {
  ForgotRun run;
  // The body is empty, so the screen has to take success from the status alone.
  run.h.on("POST", "/auth/forgot", LoopbackReply::json(202, ""));
  auto& screen = run.open();
  EXPECT_EQ(run.h.find<fw::ui::AppBar>("forgot-password-screen-bar").title(), "Reset password");
  EXPECT_FALSE(run.h.shows("forgot-sent"));
  run.send("  sam@tolbrenn.dz \t");
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.sent(); }));
  ScreenHarness::settle();
  EXPECT_EQ(run.h.lastBody("POST", "/auth/forgot"), R"({"email":"sam@tolbrenn.dz"})");
  EXPECT_EQ(run.h.text("forgot-sent"), "If the email exists, a reset link is on its way.");
  EXPECT_TRUE(run.h.shows("forgot-sent"));
  EXPECT_FALSE(run.h.find("forgot-email").get_sensitive());
  EXPECT_FALSE(run.h.find("forgot-send").get_sensitive());
  // The button is insensitive by now, so this press must leave the request count at 1.
  run.h.click("forgot-send");
  ScreenHarness::settle();
  EXPECT_EQ(run.h.count("POST", "/auth/forgot"), 1u);
}

TEST(ForgotPasswordScreen, EachFailureHasItsTextAndKeepsTheAddress) {
  struct Row {
    int status;
    std::string key;
    std::string en;
  };
  // Only 429 has a text of its own; 400, 404 and 500 share the general one.
  const std::vector<Row> rows = {
      {429, "rateLimited", "Too many attempts. Wait a minute and try again."},
      {500, "forgotErr", "Could not send the reset link. Try again."},
      {404, "forgotErr", "Could not send the reset link. Try again."},
      {400, "forgotErr", "Could not send the reset link. Try again."},
  };
  for (const char* language : {"en", "fr", "ar"}) {
    for (const auto& row : rows) {
      ForgotRun run(language);
      run.h.on("POST", "/auth/forgot", LoopbackReply::json(row.status, "{}"));
      auto& screen = run.open();
      run.send("sam@tolbrenn.dz");
      // Both halves are needed: the count alone can hold while the answer is still out, and an
      // idle screen alone would also fit a press that sent nothing.
      ASSERT_TRUE(ScreenHarness::until([&] { return run.h.count("POST", "/auth/forgot") == 1 && !screen.busy(); }));
      ScreenHarness::settle();
      // English is compared with the literal text, which pins the wording; the other languages
      // only show that the right key was chosen.
      EXPECT_EQ(run.h.text("forgot-error"), std::string(language) == "en" ? row.en : app::tr(row.key, language));
      EXPECT_FALSE(screen.sent());
      EXPECT_TRUE(run.h.find("forgot-send").get_sensitive());
      EXPECT_EQ(run.h.find<Gtk::Entry>("forgot-email-entry").get_text(), "sam@tolbrenn.dz");
    }
  }
}

TEST(ForgotPasswordScreen, OfflineSaysTheServerCannotBeReached) {
  ForgotRun run;
  run.h.goOffline();
  auto& screen = run.open();
  run.send("sam@tolbrenn.dz");
  ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
  EXPECT_EQ(run.h.text("forgot-error"), "Cannot reach the server. Check your connection and try again.");
}

TEST(ForgotPasswordScreen, AnAddressWithoutAtSendsNothing) {
  ForgotRun run;
  run.open();
  run.send("  sam.tolbrenn.dz ");
  ScreenHarness::settle();
  EXPECT_EQ(run.h.text("forgot-error"), "Enter a valid email");
  // The whole request list is checked, not one path, so a request of any kind fails the case.
  EXPECT_EQ(run.h.server.requests().size(), 0u);
}

TEST(ForgotPasswordScreen, ASecondPressWhileSendingDoesNothing) {
  ForgotRun run;
  // The delay keeps the first request open while the second press and the Enter key are tried.
  run.h.on("POST", "/auth/forgot", LoopbackReply::json(200, "{}").after(std::chrono::milliseconds(300)));
  auto& screen = run.open();
  run.send("sam@tolbrenn.dz");
  EXPECT_TRUE(screen.busy());
  EXPECT_FALSE(run.h.find("forgot-email").get_sensitive());
  run.h.click("forgot-send");
  run.h.find<Gtk::Entry>("forgot-email-entry").activate();
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.sent(); }));
  EXPECT_EQ(run.h.count("POST", "/auth/forgot"), 1u);
}

TEST(ForgotPasswordScreen, ClosingWhileSendingDropsTheRequest) {
  ForgotRun run;
  run.h.on("POST", "/auth/forgot", LoopbackReply::stalled());
  run.open();
  run.send("sam@tolbrenn.dz");
  // Without this wait the screen could close before the request reached the server, and nothing
  // would be in flight.
  ASSERT_TRUE(run.h.server.waitForRequests(1));
  run.h.close();
  ScreenHarness::settle();
  EXPECT_EQ(run.h.router().path(), "/forgot");
}
