/*
 * Runs the QR sign-in panel against a loopback server and a clock that the tests move by hand. The
 * panel asks for a sign-in request, shows its code, then posts the id and poll token of that
 * request at a fixed interval until it is approved, replaced or no longer wanted. Time for the
 * timer passes only when a test advances the clock, while answers arrive in real time and have to
 * be waited for. Answers are registered before the panel opens, because showing it already sends
 * the start request.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "app/auth/screen_harness.h"
#include "base/i18n/tr.h"
#include "features/auth/desktop_qr_sign_in.h"
#include "features/auth/qr_code_view.h"

using authtest::ScreenHarness;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

namespace {

// The two start answers differ in every field, so the code on screen, the encoded text or a poll
// body each tells which request is in use.
constexpr const char* kStart = R"({"id":"r1","pollToken":"p1","qr":"tolbrenn://qr/r1","code":"K7Q-2M4"})";
constexpr const char* kRestart = R"({"id":"r2","pollToken":"p2","qr":"tolbrenn://qr/r2","code":"ZZ9-1A1"})";
constexpr const char* kWaiting = R"({"status":"pending"})";
// An approval is known by its tokens; unlike the waiting answer it has no status field.
constexpr const char* kApproved = R"({"accessToken":"access-q","refreshToken":"refresh-q"})";

struct QrRun {
  explicit QrRun(const std::string& language = "en") : h(language) {}
  app::DesktopQrSignIn& open() {
    auto panel = std::make_unique<app::DesktopQrSignIn>(h.container(), "Zuzozi \u00B7 test-host");
    // The reference is taken before the pointer is moved into the harness, which owns the panel
    // from then on. It may be used until the harness closes the panel.
    auto& shown = *panel;
    h.show(std::move(panel));
    return shown;
  }
  // Waits for the code of the start request to be on screen.
  bool showsCode(const std::string& code) {
    // Visibility is tested first, so the text is not asked for while the label is still missing.
    return ScreenHarness::until([&] { return h.shows("qr-short-code") && h.text("qr-short-code") == code; });
  }
  // Counts the requests that reached the server, whether they were answered or not.
  std::size_t polls() const { return h.count("POST", "/auth/qr/poll"); }
  // Moves the clock by one interval and runs what is pending. The request may still be on its way
  // to the server afterwards, so tests that expect a poll wait for the count.
  void tick() {
    h.clock.advance(app::DesktopQrSignIn::kPollInterval);
    ScreenHarness::settle();
  }
  ScreenHarness h;
};

}  // namespace

TEST(DesktopQrSignIn, ShowsTheCodeAndPollsEveryTwoSeconds) {
  QrRun run;
  // Answered late enough for the progress to be seen while the request is on its way.
  run.h.on("POST", "/auth/qr/start", LoopbackReply::json(200, kStart).after(std::chrono::milliseconds(300)));
  run.h.on("POST", "/auth/qr/poll", LoopbackReply::json(200, kWaiting));
  auto& panel = run.open();
  EXPECT_TRUE(run.h.shows("qr-progress"));
  EXPECT_FALSE(run.h.shows("qr-code"));
  EXPECT_EQ(run.h.clock.pendingCount(), 0u) << "no polling before there is a code";
  ASSERT_TRUE(run.showsCode("K7Q-2M4"));
  EXPECT_FALSE(run.h.shows("qr-progress"));
  EXPECT_EQ(run.h.find<app::QrCodeView>("qr-code").data(), "tolbrenn://qr/r1");
  EXPECT_EQ(run.h.text("qr-title"), "Sign in with your phone");
  // Compared as parsed JSON, so the order of the keys does not matter.
  EXPECT_EQ(nlohmann::json::parse(run.h.lastBody("POST", "/auth/qr/start")),
            nlohmann::json::parse(R"({"deviceName":"Zuzozi · test-host"})"));
  // Exactly one timer is waiting, so the polling was not started twice.
  EXPECT_EQ(run.h.clock.pendingDelays(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(2000)});

  // Stops 1 ms short of the interval, where no poll may have left yet; the next millisecond brings
  // the first one.
  run.h.clock.advance(std::chrono::milliseconds(1999));
  ScreenHarness::settle();
  EXPECT_EQ(run.polls(), 0u);
  run.h.clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(ScreenHarness::until([&] { return run.polls() == 1; }));
  EXPECT_EQ(run.h.lastBody("POST", "/auth/qr/poll"), R"({"id":"r1","pollToken":"p1"})");
  for (std::size_t n = 2; n <= 4; ++n) {
    run.tick();
    // Each poll is seen to arrive before the clock moves on, so a missing one is noticed at its
    // own step.
    ASSERT_TRUE(ScreenHarness::until([&] { return run.polls() == n; }));
  }
  // A waiting answer keeps the code and the polling.
  EXPECT_TRUE(panel.polling());
  EXPECT_EQ(run.h.text("qr-short-code"), "K7Q-2M4");
  // A waiting answer leaves the sign-in state as it was.
  EXPECT_EQ(run.h.state().status, app::AuthStatus::unknown);
}

// A start answer without a text to encode shows its short code alone: no blank square
// that a phone would try to read.
TEST(DesktopQrSignIn, AnAnswerWithoutAQrTextShowsTheCodeAlone) {
  QrRun run;
  run.h.on("POST", "/auth/qr/start", LoopbackReply::json(200, R"({"id":"r1","pollToken":"p1","code":"K7Q-2M4"})"));
  run.h.on("POST", "/auth/qr/poll", LoopbackReply::json(200, kWaiting));
  run.open();
  ASSERT_TRUE(run.showsCode("K7Q-2M4"));
  EXPECT_FALSE(run.h.shows("qr-code"));
  // The progress ends with the answer itself and does not wait for a picture to appear.
  EXPECT_FALSE(run.h.shows("qr-progress"));
}

TEST(DesktopQrSignIn, PollsDoNotWaitForTheAnswerBefore) {
  QrRun run;
  run.h.on("POST", "/auth/qr/start", LoopbackReply::json(200, kStart));
  // The server takes the polls but does not answer them. Three ticks must still bring three
  // requests, which would stop at one if each poll waited for the reply before it.
  run.h.on("POST", "/auth/qr/poll", LoopbackReply::stalled());
  run.open();
  ASSERT_TRUE(run.showsCode("K7Q-2M4"));
  run.tick();
  run.tick();
  run.tick();
  EXPECT_TRUE(ScreenHarness::until([&] { return run.polls() == 3; }));
}

// Closing the panel, or hiding it, ends the polling and drops the requests under way;
// shown again it asks for a new request.
TEST(DesktopQrSignIn, StopsWhenClosedOrHidden) {
  QrRun run;
  run.h.on("POST", "/auth/qr/start",
           LoopbackServer::sequence({LoopbackReply::json(200, kStart), LoopbackReply::json(200, kRestart)}));
  run.h.on("POST", "/auth/qr/poll", LoopbackReply::json(200, kWaiting));
  auto& panel = run.open();
  ASSERT_TRUE(run.showsCode("K7Q-2M4"));
  run.tick();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.polls() == 1; }));

  run.h.window().hide();
  ScreenHarness::settle();
  EXPECT_FALSE(panel.polling());
  // The timer is gone altogether, not just ignored when it fires. The ten seconds below cover five
  // intervals and must add no poll.
  EXPECT_EQ(run.h.clock.pendingCount(), 0u);
  run.h.clock.advance(std::chrono::seconds(10));
  ScreenHarness::settle();
  EXPECT_EQ(run.polls(), 1u);

  run.h.window().show();
  ASSERT_TRUE(run.showsCode("ZZ9-1A1"));
  EXPECT_EQ(run.h.count("POST", "/auth/qr/start"), 2u);
  run.tick();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.polls() == 2; }));
  // The new id and token are polled; the first request is not taken up again.
  EXPECT_EQ(run.h.lastBody("POST", "/auth/qr/poll"), R"({"id":"r2","pollToken":"p2"})");

  run.h.close();
  // The panel has been closed, so from here only the clock and the server are looked at and the
  // reference is left alone.
  EXPECT_EQ(run.h.clock.pendingCount(), 0u);
  run.h.clock.advance(std::chrono::seconds(10));
  ScreenHarness::settle();
  EXPECT_EQ(run.polls(), 2u);
}

TEST(DesktopQrSignIn, AnApprovalSignsInAndEndsThePolling) {
  QrRun run;
  run.h.on("POST", "/auth/qr/start", LoopbackReply::json(200, kStart));
  run.h.on("POST", "/auth/qr/poll",
           LoopbackServer::sequence({LoopbackReply::json(200, kWaiting), LoopbackReply::json(200, kApproved)}));
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer()));
  auto& panel = run.open();
  ASSERT_TRUE(run.showsCode("K7Q-2M4"));
  // The first tick brings the waiting answer and the second the approval. The state turns to
  // authenticated after that, with the profile served by "/me".
  run.tick();
  run.tick();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.state().status == app::AuthStatus::authenticated; }));
  EXPECT_TRUE(panel.done());
  EXPECT_FALSE(panel.polling());
  EXPECT_EQ(run.h.value(app::SessionStorage::kAccessToken), "access-q");
  EXPECT_EQ(run.h.value(app::SessionStorage::kRefreshToken), "refresh-q");
  EXPECT_EQ(run.h.state().email, std::optional<std::string>("sam@tolbrenn.dz"));
  // Two more intervals after the approval must leave the count at the two polls already made.
  run.tick();
  run.tick();
  EXPECT_EQ(run.polls(), 2u);
}

TEST(DesktopQrSignIn, AForgottenRequestIsReplacedWithoutAnError) {
  // Both statuses mean that the server no longer knows the request, and both have to lead to a
  // fresh code.
  for (int status : {404, 410}) {
    QrRun run;
    run.h.on("POST", "/auth/qr/start",
             LoopbackServer::sequence({LoopbackReply::json(200, kStart), LoopbackReply::json(200, kRestart)}));
    run.h.on("POST", "/auth/qr/poll", LoopbackReply::json(status, R"({"error":"expired"})"));
    run.open();
    ASSERT_TRUE(run.showsCode("K7Q-2M4"));
    run.tick();
    // The clock is not moved again. Polls are still answered with the same status, so another tick
    // would have the second request replaced as well.
    ASSERT_TRUE(run.showsCode("ZZ9-1A1")) << status;
    EXPECT_FALSE(run.h.shows("qr-error"));
    EXPECT_EQ(run.h.find<app::QrCodeView>("qr-code").data(), "tolbrenn://qr/r2");
  }
}

// A user who signed in with the password beside the code is not offered a new code once
// the old one has expired, minutes later: the panel stops asking.
TEST(DesktopQrSignIn, ASignInAnotherWayEndsThePollingAndStartsNoNewCode) {
  QrRun run;
  run.h.on("POST", "/auth/qr/start",
           LoopbackServer::sequence({LoopbackReply::json(200, kStart), LoopbackReply::json(200, kRestart)}));
  // A poll here would be answered as expired and would lead to a second start. The server is set
  // up for that, so the counts below would show it.
  run.h.on("POST", "/auth/qr/poll", LoopbackReply::json(410, R"({"error":"expired"})"));
  run.h.on("POST", "/auth/login", LoopbackReply::json(200, R"({"accessToken":"access-p","refreshToken":"refresh-p"})"));
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer()));
  auto& panel = run.open();
  ASSERT_TRUE(run.showsCode("K7Q-2M4"));
  auto controller = run.h.container().read(app::authProvider.notifier());
  // Runs the login to its end before the clock moves, so the first tick already finds a signed-in
  // user.
  ASSERT_TRUE(fw::runSync(controller->login("sam@tolbrenn.dz", "pw")).isSuccess());
  run.tick();
  run.tick();
  EXPECT_EQ(run.h.count("POST", "/auth/qr/start"), 1u);
  EXPECT_EQ(run.polls(), 0u);
  EXPECT_FALSE(panel.polling());
}

TEST(DesktopQrSignIn, OtherPollFailuresAreIgnored) {
  QrRun run;
  run.h.on("POST", "/auth/qr/start", LoopbackReply::json(200, kStart));
  run.h.on("POST", "/auth/qr/poll",
           LoopbackServer::sequence(
               {LoopbackReply::json(500, "{}"), LoopbackReply::json(403, "{}"), LoopbackReply::json(202, kApproved)}));
  auto& panel = run.open();
  ASSERT_TRUE(run.showsCode("K7Q-2M4"));
  for (std::size_t n = 1; n <= 3; ++n) {
    run.tick();
    ASSERT_TRUE(ScreenHarness::until([&] { return run.polls() == n; }));
  }
  ScreenHarness::settle();
  // A token under any status but 200 is not an approval.
  EXPECT_TRUE(panel.polling());
  EXPECT_FALSE(panel.done());
  // Only a forgotten request is replaced. After these failures the panel stays with the code it
  // has.
  EXPECT_EQ(run.h.count("POST", "/auth/qr/start"), 1u);
  EXPECT_FALSE(run.h.shows("qr-error"));
}

// A start that fails shows the offline text with a retry, polls nothing and asks again
// only when retry is pressed; also after a forgotten request.
TEST(DesktopQrSignIn, AFailedStartWaitsForRetry) {
  for (const char* language : {"en", "fr", "ar"}) {
    QrRun run(language);
    // The answers serve, in order, the first code, the failed replacement and the retry.
    run.h.on("POST", "/auth/qr/start",
             LoopbackServer::sequence({LoopbackReply::json(200, kStart), LoopbackReply::json(500, "{}"),
                                       LoopbackReply::json(200, kRestart)}));
    run.h.on("POST", "/auth/qr/poll", LoopbackReply::json(410, "{}"));
    run.open();
    ASSERT_TRUE(run.showsCode("K7Q-2M4"));
    run.tick();  // forgotten: a new start, which fails
    ASSERT_TRUE(ScreenHarness::until([&] { return run.h.shows("qr-error"); }));
    // The English text is written out, so that a wrong entry in the translations is noticed; the
    // other languages are compared with the translation table.
    const std::string offline = std::string(language) == "en" ? "Cannot reach the server. Check the connection."
                                                              : app::tr("qrOffline", language);
    EXPECT_EQ(run.h.text("qr-error"), offline);
    EXPECT_TRUE(run.h.shows("qr-retry"));
    EXPECT_FALSE(run.h.shows("qr-code"));
    EXPECT_EQ(run.h.clock.pendingCount(), 0u);
    // Ten intervals pass. The counts must stay at two starts and one poll, which shows that the
    // panel does not retry by itself.
    run.h.clock.advance(std::chrono::seconds(20));
    ScreenHarness::settle();
    EXPECT_EQ(run.h.count("POST", "/auth/qr/start"), 2u);
    EXPECT_EQ(run.polls(), 1u);
    // The press takes the third answer, and its code replaces the error.
    run.h.click("qr-retry");
    ASSERT_TRUE(run.showsCode("ZZ9-1A1"));
    EXPECT_FALSE(run.h.shows("qr-error"));
  }
}

TEST(DesktopQrSignIn, UnreachableFromTheStart) {
  QrRun run;
  // Has to come before the panel opens, since the start request goes out as soon as it is shown.
  run.h.goOffline();
  run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.shows("qr-error"); }));
  EXPECT_TRUE(run.h.shows("qr-retry"));
  // Without a code there is nothing to poll for, so no timer may be left waiting beside the error.
  EXPECT_EQ(run.h.clock.pendingCount(), 0u);
}
