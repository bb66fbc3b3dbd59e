// The profile and security page and its details card under Xvfb, signed in against a
// loopback backend: the request bodies as text, the second factor turning the card at
// once, the sessions, the sign-out everywhere, the biometric switch with the desktop's
// answer and with a fake, and the details card's load, picker and save.
#include <gtest/gtest.h>

#include <async/run_sync.h>
#include <gtkmm/switch.h>
#include <ui/text_field.h>

#include <nlohmann/json.hpp>

#include "app/profile/profile_rig.h"
#include "base/platform/local_authentication.h"
#include "data/auth/auth_provider.h"
#include "features/profile/my_details_card.h"
#include "features/profile/profile_security_screen.h"

namespace {

using nlohmann::json;
using profiletest::LoopbackReply;
using profiletest::ProfileRig;
using profiletest::RecordedRequest;

// Can check, device supported, and what authenticate answers; records the reasons.
class FakeLocalAuthentication final : public app::LocalAuthentication {
 public:
  fw::Task<bool> canCheckBiometrics() override { co_return available; }
  fw::Task<bool> isDeviceSupported() override { co_return available; }
  // The reason is taken by value, so the coroutine owns it and can move it into the list.
  fw::Task<bool> authenticate(std::string reason) override {
    reasons.push_back(std::move(reason));
    co_return passes;
  }
  // Answers both questions above, so the device either has everything or has nothing.
  bool available = true;
  // Read at each request. A test that keeps the shared pointer can change the outcome while the
  // screen is open.
  bool passes = true;
  // One entry for each prompt, so the size also tells how often the user was asked.
  std::vector<std::string> reasons;
};

// Each session covers a different line: s1 is the current one, a/b has a slash that must be
// escaped in a path, and s3 has no device, address or time and has to fall back.
const char* kSessions = R"({"sessions":[
  {"id":"s1","current":true,"deviceId":"laptop","userAgent":"Desktop"},
  {"id":"a/b","current":false,"deviceId":"Pixel 7","ipAddress":"41.0.0.9","lastUsedAt":"2026-03-01T10:05:00Z"},
  {"id":"s3","current":false}]})";

// Signed in through the controller; "/me" says whether the second factor is on.
struct SecurityRig : ProfileRig {
  // The order matters: the override and the routes are in place before the login, which reads the
  // container and needs its answers. runSync waits for the login, so the rig is signed in when the
  // constructor returns.
  explicit SecurityRig(std::shared_ptr<app::LocalAuthentication> local = nullptr) {
    if (local) h.extraOverrides.push_back(app::localAuthenticationProvider.overrideWithValue(std::move(local)));
    on("POST", "/auth/login", LoopbackReply::json(200, R"({"accessToken":"access-1","refreshToken":"refresh-1"})"));
    on("POST", "/auth/logout", LoopbackReply::json(204, ""));
    // The answer is built for each request from the current value of mfa, so a test turns the
    // second factor by changing that member. The handler keeps a pointer to this rig.
    on("GET", "/me", [this](const RecordedRequest&) {
      return LoopbackReply::json(200, json{{"user", {{"id", "u-7"}, {"email", "sam@tolbrenn.dz"}, {"mfaEnabled", mfa}}},
                                           {"memberships", json::array()}}
                                          .dump());
    });
    on("GET", "/profile", LoopbackReply::json(200, R"({"profile":{"id":"u-7","firstName":"Sam"}})"));
    on("GET", "/profile/details", LoopbackReply::json(200, R"({"details":{}})"));
    fw::runSync(container().read(app::authProvider.notifier())->login("sam@tolbrenn.dz", "pw"));
  }
  // The sessions of kSessions, unless the test answered them first.
  app::ProfileSecurityScreen& open() {
    on("GET", "/auth/sessions", LoopbackReply::json(200, kSessions));
    auto& screen = show(*Gtk::make_managed<app::ProfileSecurityScreen>(container(), *router));
    EXPECT_TRUE(waitShown("pf-session-s1"));
    return screen;
  }
  // Most of these fields sit in dialogs that open after a press, hence the wait. A failed ASSERT
  // leaves this function but not the calling test.
  void type(const std::string& field, const std::string& text) {
    ASSERT_TRUE(waitShown(field));
    findAs<fw::ui::TextField>(field)->setText(text);
  }
  bool signedIn() { return container().read(app::authProvider).status == app::AuthStatus::authenticated; }
  // What "/me" reports as mfaEnabled. The handlers for enabling and disabling set it before they
  // answer.
  bool mfa = false;
};

TEST(ProfileSecurity, ThePasswordIsCheckedBeforeItIsSentAndTheSessionsReload) {
  SecurityRig rig;
  // The first round is refused by the server and the second accepted, with the same input in both.
  rig.on(
      "POST", "/auth/change-password",
      testsupport::LoopbackServer::sequence({LoopbackReply::json(400, R"({"error":"weak_password","reason":"common"})"),
                                             LoopbackReply::json(200, "{}")}));
  auto& screen = rig.open();
  for (const char* outcome : {"This password is too common. Choose a less predictable one.", "Password changed."}) {
    SCOPED_TRACE(outcome);
    ASSERT_TRUE(rig.press("pf-password"));
    // The screen counts as busy from the moment the dialog opens, not just while a request is
    // running.
    EXPECT_TRUE(screen.busy());
    rig.type("pf-pw-current", "old secret");
    // Eleven characters, one short of the minimum, and equal in both fields, so the length is the
    // only rule broken.
    rig.type("pf-pw-new", "elevenchars");
    rig.type("pf-pw-confirm", "elevenchars");
    ASSERT_TRUE(rig.press("pf-pw-save"));
    ASSERT_TRUE(rig.waitShown("pf-pw-error"));
    EXPECT_EQ(rig.text("pf-pw-error"), "The password must be at least 12 characters.");
    // The confirmation still holds the old text, so the length now passes and the mismatch is
    // reported next.
    rig.type("pf-pw-new", "a much longer one");
    ASSERT_TRUE(rig.press("pf-pw-save"));
    EXPECT_EQ(rig.text("pf-pw-error"), "The two passwords differ.");
    rig.type("pf-pw-confirm", "a much longer one");
    // Counted before the save, because the reload may already have been sent when the message
    // appears.
    const std::size_t sessionsBefore = rig.count("GET", "/auth/sessions");
    ASSERT_TRUE(rig.press("pf-pw-save"));
    ASSERT_TRUE(rig.waitMessage(outcome)) << rig.message();
    // The next round presses the password button again, so the screen has to be free first.
    ASSERT_TRUE(rig.waitFor([&] { return !screen.busy(); }));
    if (std::string(outcome) == "Password changed.") {
      EXPECT_TRUE(rig.waitForRequest("GET", "/auth/sessions", sessionsBefore + 1)) << "the sessions are read again";
    }
  }
  const auto sent = rig.requests("POST", "/auth/change-password");
  // Save is pressed three times in each of the two rounds, and just the last press of each reaches
  // the server.
  ASSERT_EQ(sent.size(), 2u) << "nothing went while a rule was broken";
  EXPECT_EQ(sent[1].body, R"({"currentPassword":"old secret","newPassword":"a much longer one"})");
}

TEST(ProfileSecurity, EnablingAndDisablingTheSecondFactorTurnsTheCardAtOnce) {
  SecurityRig rig;
  rig.on("POST", "/auth/mfa/setup",
         LoopbackReply::json(
             200, R"({"secret":"JBSWY3DPEHPK3PXP","otpauthUrl":"otpauth://totp/T:sam?secret=JBSWY3DPEHPK3PXP"})"));
  // The flag changes before the answer goes out, so a "/me" request that follows the answer
  // already sees the new state.
  rig.on("POST", "/auth/mfa/verify-setup", [&rig](const RecordedRequest&) {
    rig.mfa = true;
    return LoopbackReply::json(200, "{}");
  });
  rig.on("POST", "/auth/mfa/disable", [&rig](const RecordedRequest&) {
    rig.mfa = false;
    return LoopbackReply::json(200, "{}");
  });
  rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("pf-totp-state").starts_with("Off"); }));
  // Taken once the card shows its state, so the first read of the profile is already counted.
  const std::size_t meBefore = rig.count("GET", "/me");
  ASSERT_TRUE(rig.press("pf-totp-action"));
  ASSERT_TRUE(rig.waitShown("pf-mfa-secret"));
  EXPECT_EQ(rig.text("pf-mfa-secret"), "JBFHX9CSUMMI2IFV");
  EXPECT_TRUE(rig.findAs<Gtk::Label>("pf-mfa-secret")->get_selectable());
  EXPECT_TRUE(rig.shows("pf-mfa-link"));
  rig.type("pf-mfa-code", " 123456 ");
  ASSERT_TRUE(rig.press("pf-mfa-setup-enable"));
  ASSERT_TRUE(rig.waitMessage("Two-factor authentication enabled."));
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("pf-totp-state").starts_with("Enabled"); }));
  // Exactly one more read. A profile kept from a moment ago would still say that the second factor
  // is off.
  EXPECT_EQ(rig.count("GET", "/me"), meBefore + 1) << "asked again although the profile was read a moment ago";
  EXPECT_EQ(rig.requests("POST", "/auth/mfa/verify-setup")[0].body, R"({"code":"123456"})");
  EXPECT_EQ(rig.find("pf-mfa-secret"), nullptr) << "the secret goes with its dialog";

  // The text can change before the work behind the button has ended, and a press on an insensitive
  // button would do nothing.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("pf-totp-action"); }));
  ASSERT_TRUE(rig.press("pf-totp-action"));
  rig.type("pf-mfa-disable-password", " pw ");
  rig.type("pf-mfa-disable-code", "654321");
  ASSERT_TRUE(rig.press("pf-mfa-disable-confirm"));
  ASSERT_TRUE(rig.waitMessage("Two-factor authentication disabled."));
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("pf-totp-state").starts_with("Off"); }));
  // The password keeps its spaces, unlike the enrolment code above, which was sent without them.
  EXPECT_EQ(rig.requests("POST", "/auth/mfa/disable")[0].body, R"({"password":" pw ","code":"654321"})");
}

// A mistyped code is said beside the field of the same setup, and the right one then
// enables the second factor.
TEST(ProfileSecurity, AWrongEnrolmentCodeIsSaidAndTheSetupStaysOpen) {
  SecurityRig rig;
  rig.on("POST", "/auth/mfa/setup", LoopbackReply::json(200, R"({"secret":"JBSWY3DPEHPK3PXP","otpauthUrl":""})"));
  // The answer depends on the exact body, so the first code is refused and the second accepted
  // without counting the calls. The flag is set on acceptance alone.
  rig.on("POST", "/auth/mfa/verify-setup", [&rig](const RecordedRequest& r) {
    if (r.body != R"({"code":"123456"})")
      return LoopbackReply::json(400, R"({"error":"invalid_code","message":"The code is not valid."})");
    rig.mfa = true;
    return LoopbackReply::json(200, "{}");
  });
  rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("pf-totp-state").starts_with("Off"); }));
  ASSERT_TRUE(rig.press("pf-totp-action"));
  ASSERT_TRUE(rig.waitShown("pf-mfa-secret"));
  rig.type("pf-mfa-code", "111111");
  ASSERT_TRUE(rig.press("pf-mfa-setup-enable"));
  ASSERT_TRUE(rig.waitShown("pf-mfa-error"));
  // The wording is the message from the server's answer.
  EXPECT_EQ(rig.text("pf-mfa-error"), "The code is not valid.");
  EXPECT_EQ(rig.text("pf-mfa-secret"), "JBFHX9CSUMMI2IFV");
  EXPECT_EQ(rig.count("POST", "/auth/mfa/setup"), 1u) << "the same secret, not a new setup";
  rig.type("pf-mfa-code", "123456");
  ASSERT_TRUE(rig.press("pf-mfa-setup-enable"));
  ASSERT_TRUE(rig.waitMessage("Two-factor authentication enabled."));
  EXPECT_EQ(rig.find("pf-mfa-secret"), nullptr);
}

TEST(ProfileSecurity, SessionsShowTheirLinesAndARevokeReloadsTheList) {
  SecurityRig rig;
  // Registered with the slash escaped. Sent as it stands, "a/b" would make two path segments and
  // miss this route.
  rig.on("DELETE", "/auth/sessions/a%2Fb", LoopbackReply::json(200, "{}"));
  rig.open();
  // This session has the deviceId "laptop", but being the current one takes precedence in the
  // title.
  EXPECT_EQ(rig.text("pf-session-s1-title"), "This device");
  EXPECT_EQ(rig.find("pf-session-s1-revoke"), nullptr) << "no revoke on this device";
  EXPECT_EQ(rig.text("pf-session-a/b-title"), "Pixel 7");
  // The rig sets the organisation's clock to UTC, so the time appears as it was stored. There is
  // no user agent, so the line starts with the address.
  EXPECT_EQ(rig.text("pf-session-a/b-subtitle"), "41.0.0.9 · Last update: \u20662026-03-01 10:05\u2069");
  EXPECT_EQ(rig.text("pf-session-s3-title"), "Other device");
  EXPECT_EQ(rig.text("pf-session-s3-subtitle"), "s3");
  ASSERT_TRUE(rig.press("pf-session-a/b-revoke"));
  ASSERT_TRUE(rig.waitForRequest("DELETE", "/auth/sessions/a%2Fb")) << "the id as one path segment";
  EXPECT_TRUE(rig.waitForRequest("GET", "/auth/sessions", 2));
}

TEST(ProfileSecurity, AFailedSessionLoadOffersARetry) {
  SecurityRig rig;
  // The first answer has status 200 but a numeric deviceId, so the load fails while the list is
  // being read and not on the HTTP status.
  rig.on("GET", "/auth/sessions",
         testsupport::LoopbackServer::sequence({LoopbackReply::json(200, R"({"sessions":[{"id":"s1","deviceId":5}]})"),
                                                LoopbackReply::json(200, kSessions)}));
  // The screen is shown directly, because open() waits for the row of s1, which does not appear
  // while the load has failed.
  rig.show(*Gtk::make_managed<app::ProfileSecurityScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.waitShown("pf-sessions-failed"));
  EXPECT_EQ(rig.text("pf-sessions-failed"), "Could not load sessions.");
  ASSERT_TRUE(rig.press("pf-sessions-retry"));
  EXPECT_TRUE(rig.waitShown("pf-session-s1"));
}

TEST(ProfileSecurity, LogOutEverywhereSignsOutHereOnlyAfterTheServerDidIt) {
  SecurityRig rig;
  // The failure comes first, to show that a refused request leaves this device signed in and sends
  // no sign-out of its own.
  rig.on("POST", "/auth/logout-all",
         testsupport::LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::json(200, "{}")}));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.press("pf-logout-all"));
  ASSERT_TRUE(rig.waitMessage("Other devices could not be signed out. Try again."));
  ASSERT_TRUE(rig.waitFor([&] { return !screen.busy(); }));
  EXPECT_TRUE(rig.signedIn());
  // The local sign-out has its own request, which must not have gone out before the server
  // confirmed the other one.
  EXPECT_EQ(rig.count("POST", "/auth/logout"), 0u);
  ASSERT_TRUE(rig.press("pf-logout-all"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.signedIn(); }));
  EXPECT_TRUE(rig.waitForRequest("POST", "/auth/logout"));
  EXPECT_EQ(rig.router->location().path(), "/login");
}

TEST(ProfileSecurity, TheDesktopHasNoBiometricsSoTheSwitchStaysOff) {
  SecurityRig rig;
  // Stored before the screen opens, so that the screen finds the flag on when it first reads it.
  rig.h.store.values[app::SessionStorage::kBiometricUnlock] = "1";
  auto& screen = rig.open();
  // The switch is expected to stay off, which gives nothing to wait for, so the loop runs on for a
  // moment.
  rig.settle();
  EXPECT_FALSE(screen.bio()) << "a stored flag on is shown off where nothing can unlock";
  // Setting the property from code notifies the screen just as a user's toggle does.
  rig.findAs<Gtk::Switch>("pf-bio-switch")->set_active(true);
  ASSERT_TRUE(rig.waitMessage("Biometrics not enrolled on this device."));
  EXPECT_FALSE(rig.findAs<Gtk::Switch>("pf-bio-switch")->get_active());
  EXPECT_EQ(rig.h.value(app::SessionStorage::kBiometricUnlock), "1") << "nothing saved";
}

TEST(ProfileSecurity, WithLocalAuthenticationTheSwitchTurnsOnOnlyAfterAPass) {
  // The test keeps its own pointer to the fake, to change its answer and read the reasons after
  // the rig has taken a share.
  auto local = std::make_shared<FakeLocalAuthentication>();
  SecurityRig rig(local);
  auto& screen = rig.open();
  // Nothing is stored at this point, and the screen needs both that default and the fake's yes to
  // show the switch on.
  ASSERT_TRUE(rig.waitFor([&] { return screen.bio(); })) << "absent counts as on, and this device can unlock";
  rig.findAs<Gtk::Switch>("pf-bio-switch")->set_active(false);
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.value(app::SessionStorage::kBiometricUnlock) == "0"; }));
  EXPECT_TRUE(local->reasons.empty()) << "switching off asks nothing";
  local->passes = false;
  rig.findAs<Gtk::Switch>("pf-bio-switch")->set_active(true);
  // The recorded reason proves that the prompt was made. The pause below then lets its refusal
  // reach the screen before the switch is checked.
  ASSERT_TRUE(rig.waitFor([&] { return local->reasons.size() == 1u; }));
  rig.settle();
  EXPECT_FALSE(screen.bio());
  EXPECT_FALSE(rig.findAs<Gtk::Switch>("pf-bio-switch")->get_active());
  EXPECT_EQ(rig.message(), "") << "a refusal shows nothing";
  local->passes = true;
  rig.findAs<Gtk::Switch>("pf-bio-switch")->set_active(true);
  // The stored value is what is waited for, since it is written after the pass and not when the
  // switch moves.
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.value(app::SessionStorage::kBiometricUnlock) == "1"; }));
  EXPECT_TRUE(screen.bio());
  EXPECT_EQ(local->reasons.back(), "Unlock your TOLBRENN session");
}

TEST(MyDetails, AFailedLoadLeavesSaveOffUntilTheRetryFillsTheForm) {
  ProfileRig rig;
  rig.on("GET", "/profile/details",
         testsupport::LoopbackServer::sequence(
             {LoopbackReply::json(500, "{}"),
              LoopbackReply::json(
                  200, R"({"details":{"birthDate":"1985-03-12","nationalId":109850312,"address":" 12 rue X "}})")}));
  rig.on("PUT", "/profile/details", LoopbackReply::json(200, "{}"));
  auto& card = rig.show(*Gtk::make_managed<app::MyDetailsCard>(rig.container()));
  ASSERT_TRUE(rig.waitShown("my-info-load-failed"));
  EXPECT_FALSE(rig.sensitive("my-info-save")) << "an empty form would erase the stored details";
  ASSERT_TRUE(rig.press("my-info-retry"));
  ASSERT_TRUE(rig.waitFor([&] { return card.filled(); }));
  EXPECT_FALSE(rig.shows("my-info-load-failed"));
  EXPECT_TRUE(rig.sensitive("my-info-save"));
  auto field = [&](const char* name) { return rig.findAs<fw::ui::TextField>(name)->text().raw(); };
  EXPECT_EQ(field("my-nationalId"), "109850312");
  EXPECT_EQ(field("my-birthDate"), "12/03/1985") << "the language's day, not the server's form";

  // The picker works on the year-first form, while the field behind it shows the day first.
  ASSERT_TRUE(rig.press("my-birthDate-pick"));
  ASSERT_TRUE(rig.waitShown("day-dialog-entry"));
  auto* typed = rig.findAs<Gtk::Entry>("day-dialog-entry");
  EXPECT_EQ(typed->get_text(), "1985-03-12") << "the picker opens on the stored day, for typing";
  // One day before the earliest day accepted. The dialog stays open after the refusal, so the same
  // entry takes the next text.
  typed->set_text("1939-12-31");
  ASSERT_TRUE(rig.press("day-dialog-ok"));
  EXPECT_TRUE(rig.shows("day-dialog-entry-error")) << "before 1940";
  typed->set_text("2001-07-04");
  ASSERT_TRUE(rig.press("day-dialog-ok"));
  // 4 July, shown with the day first. The saved body below has the same day as 2001-07-04.
  ASSERT_TRUE(rig.waitFor([&] { return field("my-birthDate") == "04/07/2001"; }));

  rig.findAs<fw::ui::TextField>("my-emergencyName")->setText("  Amina  ");
  ASSERT_TRUE(rig.press("my-info-save"));
  ASSERT_TRUE(rig.waitMessage("Saved"));
  // The whole form is sent and not just the edited fields. The untouched address is trimmed, the
  // number goes back as text, and the phone that was never filled goes as null.
  EXPECT_EQ(
      rig.requests("PUT", "/profile/details")[0].body,
      R"({"birthDate":"2001-07-04","address":"12 rue X","nationalId":"109850312","emergencyName":"Amina","emergencyPhone":null})");
  // The three reads are the failed load, the retry and the reload after the save.
  EXPECT_TRUE(rig.waitForRequest("GET", "/profile/details", 3));
  rig.settle();
  EXPECT_EQ(field("my-emergencyName"), "  Amina  ") << "the fields keep what was typed";
  // The body was trimmed for sending, but neither the save nor the reload changes the text in the
  // form.
  EXPECT_EQ(field("my-address"), " 12 rue X ");
}

}  // namespace
