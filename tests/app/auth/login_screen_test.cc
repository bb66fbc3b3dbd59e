/*
 * Exercises the login screen through its widgets and a loopback server: password and Google
 * sign-in, refusal texts, the further steps, the QR panel, language and layout. LoginRun owns the
 * harness, scripts the QR start reply when it is built, and runs the session restore before it
 * shows the screen. Replies for a sign-in have to be registered before the press that sends it.
 * The tests then wait on busy(), the server's counts or the router path, and read back the shown
 * text, the recorded requests and the auth state.
 */
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/scrolledwindow.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <ui/bundled_fonts.h>
#include <ui/screen_style_sheet.h>
#include <ui/segmented_choice.h>
#include "app/auth/screen_harness.h"
#include "base/api/api_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/desktop_device_name.h"
#include "components/locale_direction.h"
#include "components/theme/kavri_theme.h"
#include "data/auth/google/google_desktop_auth_exception.h"
#include "data/orgs/org_providers.h"
#include "features/auth/desktop_qr_sign_in.h"
#include "features/auth/login_screen.h"
#include "framework/ui/ui_test_support.h"

using authtest::ScreenHarness;
using testsupport::LoopbackReply;

namespace {

// Both tokens are there, which a 200 answer needs to count as a sign-in: the refusal table below
// has a row with the access token alone, and it ends in an error.
constexpr const char* kTokens = R"({"accessToken":"access-9","refreshToken":"refresh-9"})";

// A request interceptor with a fault of its own, as a bug in the sign-in flow would have.
fw::Task<fw::HttpRequest> faultyLoginInterceptor(fw::HttpRequest request) {
  // Requests with a path fail here; one without would pass unchanged. The co_return below makes
  // the function a coroutine, so the throw happens inside the task's body.
  if (!request.path.empty()) throw std::logic_error("interceptor invariant broken");
  co_return request;
}

// Opens the login screen with the QR panel's start request answered (it comes with the
// screen), types the two fields and presses the login button.
struct LoginRun {
  explicit LoginRun(const std::string& language = "en") : h(language) {
    h.on("POST", "/auth/qr/start", LoopbackReply::json(200, R"({"id":"r1","pollToken":"p1","qr":"q","code":"C"})"));
  }
  // As in the application, the screen is shown once the restore found nobody signed in
  // (no saved token: no request).
  app::LoginScreen& open() {
    ScreenHarness::run(h.controller()->restore());
    return h.open<app::LoginScreen>();
  }
  // Does not wait for the answer, so a test can look at the busy screen straight after the call.
  void signIn(const std::string& email, const std::string& password) {
    h.type("login-email-entry", email);
    h.type("login-password-entry", password);
    h.click("login-submit");
  }
  // Signs in and waits until the screen is idle again.
  std::string errorAfter(const std::string& email = "sam@tolbrenn.dz", const std::string& password = "secret-pass") {
    // Opens the screen itself, so the login reply must be registered before the call. The wait
    // uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a string; after a timeout the function still reports what is on
    // screen. A hidden error line gives "<no error>", which makes a failed comparison readable.
    auto& screen = open();
    signIn(email, password);
    EXPECT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
    ScreenHarness::settle();
    return h.shows("login-error") ? h.text("login-error") : std::string("<no error>");
  }
  ScreenHarness h;
};

}  // namespace

// Every refusal of a password sign-in shows its own text, in each of the three languages.
TEST(LoginScreen, EachRefusalShowsItsTextInEveryLanguage) {
  struct Row {
    int status;
    std::string body;
    std::string key;
    std::string en;  // exactly as the English user reads it
  };
  // The status alone does not choose the text. The three 403 rows differ by their error code, and
  // a code without a text of its own, such as "suspended", reads like a wrong password. The last
  // two rows are 200 answers that still fail: one lacks the refresh token, the other asks for a
  // second factor without giving a challenge token.
  const std::vector<Row> rows = {
      {400, "{}", "authErrFormat", "Check your email and password format, then try again."},
      {401, R"({"error":"invalid_credentials"})", "authErrWrongPassword", "Wrong email or password. Try again."},
      {403, R"({"error":"desktop_not_allowed"})", "authErrDesktopNotAllowed",
       "This account uses the phone app. The computer apps are for office staff."},
      {403, R"({"error":"wrong_client_app"})", "authErrWrongApp",
       "This account does not belong in this app. Open the TOLBRENN app for your job."},
      {403, R"({"error":"suspended"})", "authErrWrongPassword", "Wrong email or password. Try again."},
      {429, R"({"error":"rate_limited"})", "authErrTooMany", "Too many attempts. Wait a minute and try again."},
      {503, "{}", "authErrGoogleDisabled", "Google sign-in is not turned on for this company. Use your password."},
      {500, "{}", "authErrServer", "The server had a problem. Try again in a moment."},
      {200, R"({"accessToken":"only-one"})", "authErrUnexpected", "Something went wrong. Try again."},
      {200, R"({"mfaRequired":true})", "authErrNoChallenge", "The code check could not start. Try again."},
  };
  for (const char* language : {"en", "fr", "ar"}) {
    for (const auto& row : rows) {
      LoginRun run(language);
      run.h.on("POST", "/auth/login", LoopbackReply::json(row.status, row.body));
      // A new LoginRun for each row and language, so no error text or session is left over from
      // the row before.
      const std::string shown = run.errorAfter();
      if (std::string(language) == "en")
        EXPECT_EQ(shown, row.en) << row.status << " " << row.body;
      else
        EXPECT_EQ(shown, app::tr(row.key, language)) << language << " " << row.status << " " << row.body;
      EXPECT_EQ(run.h.router().path(), "/login");
      // Matters most for the two 200 rows: an incomplete answer must not leave a half signed-in
      // state.
      EXPECT_EQ(run.h.state().status, app::AuthStatus::unauthenticated) << row.body;
    }
  }
}

// Signed out because the server no longer knew the session, the user is told so on the
// sign-in screen, in each language; a sign-out of one's own says nothing.
TEST(LoginScreen, ASessionThatTheServerEndedIsSaid) {
  for (const char* language : {"en", "fr", "ar"}) {
    for (const bool refused : {true, false}) {
      SCOPED_TRACE(std::string(language) + (refused ? ", refused" : ", signed out"));
      LoginRun run(language);
      // Saved tokens give the restore a session to bring back; the "/me" reply below then confirms
      // it.
      run.h.storeTokens();
      run.h.on("GET", "/me",
               LoopbackReply::json(200, R"({"user":{"id":42,"email":"sam@tolbrenn.dz"},"memberships":[]})"));
      ScreenHarness::run(run.h.controller()->restore());
      // Without this check a failed restore would go unnoticed, and the quiet case would pass
      // although nobody had been signed in.
      ASSERT_EQ(run.h.controller()->state().status, app::AuthStatus::authenticated);
      // Both calls end the session, but only endRefusedSession() leaves a message for the next
      // login screen.
      ScreenHarness::run(refused ? run.h.controller()->endRefusedSession() : run.h.controller()->forceLogout());
      // Opened through the harness and not through LoginRun::open(), which would run the restore
      // once more after the session has ended.
      run.h.open<app::LoginScreen>();
      ScreenHarness::settle();
      if (refused) {
        ASSERT_TRUE(run.h.shows("login-error"));
        EXPECT_EQ(run.h.text("login-error"), app::tr("authSessionEnded", language));
      } else {
        EXPECT_FALSE(run.h.shows("login-error"));
      }
    }
  }
}

TEST(LoginScreen, LockoutShowsItsSecondsAndAtLeastOne) {
  struct Row {
    std::string body;
    std::string en;
  };
  // The seconds are taken from a number (42) or from a string of digits ("7"); when the field is
  // missing the text says 1. All rows are sent with status 429, so it is the "account_locked" code
  // that picks this text over the general one for too many attempts.
  const std::vector<Row> rows = {
      {R"({"error":"account_locked","retryAfterSec":42})",
       "Too many failed sign-in attempts. Try again in 42 seconds."},
      {R"({"error":"account_locked","retryAfterSec":"7"})",
       "Too many failed sign-in attempts. Try again in 7 seconds."},
      {R"({"error":"account_locked"})", "Too many failed sign-in attempts. Try again in 1 seconds."},
  };
  for (const auto& row : rows) {
    LoginRun run;
    run.h.on("POST", "/auth/login", LoopbackReply::json(429, row.body));
    EXPECT_EQ(run.errorAfter(), row.en) << row.body;
  }
}

TEST(LoginScreen, OfflineSaysTheServerCannotBeReached) {
  LoginRun run("fr");
  // The connection is cut before errorAfter() opens the screen, so no reply needs to be scripted
  // for the sign-in.
  run.h.goOffline();
  EXPECT_EQ(run.errorAfter(), app::tr("authErrOffline", "fr"));
}

// Only a server that cannot be reached says "offline": a fault of the program and a
// secret store that refuses the session both show the failed sign-in, in the screen's
// language, and leave the user on the login screen.
TEST(LoginScreen, AFailureThatIsNotTheConnectionIsAFailedSignInNotOffline) {
  // Each fault is a function on the run, because one row changes the API client and the other the
  // server's reply and the store.
  struct Row {
    const char* name;
    std::function<void(LoginRun&)> fault;
  };
  const std::vector<Row> rows = {
      {"a fault of the program",
       [](LoginRun& run) {
         run.h.container().read(app::apiProvider)->client().addRequestInterceptor(faultyLoginInterceptor);
       }},
      {"a store that refuses the session",
       [](LoginRun& run) {
         // The server accepts the sign-in here, so the failure can only come after the answer,
         // when the session is to be saved.
         run.h.on("POST", "/auth/login", LoopbackReply::json(200, kTokens));
         run.h.store.refuseAll = true;
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    LoginRun run("fr");
    auto& screen = run.open();
    // Put in after open(), so that the restore and the building of the screen run without the
    // fault and the sign-in meets it.
    row.fault(run);
    run.signIn("sam@tolbrenn.dz", "secret-pass");
    ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
    ScreenHarness::settle();
    ASSERT_TRUE(run.h.shows("login-error"));
    EXPECT_EQ(run.h.text("login-error"), app::tr("authErrSignInFailed", "fr"));
    // Not implied by the line above: if both keys had the same French text, that check would pass
    // and the user could not tell the two cases apart.
    EXPECT_NE(run.h.text("login-error"), app::tr("authErrOffline", "fr"));
    EXPECT_EQ(run.h.router().path(), "/login");
  }
}

// The screen checks its fields only when the button is pressed, and sends nothing when
// one of them is wrong.
TEST(LoginScreen, FieldChecksStopTheRequest) {
  struct Row {
    std::string email;
    std::string password;
    std::string emailError;
    std::string passwordError;
  };
  // An empty expected text means that the field shows no error. "seven77" has seven characters,
  // one short of the minimum. The third row has both fields wrong and expects both texts at once,
  // so the check of the password must not depend on the email being right.
  const std::vector<Row> rows = {
      {"sam.tolbrenn.dz", "long-enough", "Enter a valid email", ""},
      {"sam@tolbrenn.dz", "seven77", "", "Minimum 8 characters"},
      {"nobody", "", "Enter a valid email", "Minimum 8 characters"},
  };
  for (const auto& row : rows) {
    LoginRun run;
    run.open();
    run.signIn(row.email, row.password);
    ScreenHarness::settle();
    EXPECT_EQ(run.h.text("login-email-error"), row.emailError);
    EXPECT_EQ(run.h.text("login-password-error"), row.passwordError);
    // Counted by path, since the QR panel's own start request may reach the server too.
    EXPECT_EQ(run.h.count("POST", "/auth/login"), 0u);
  }
}

TEST(LoginScreen, TrimsTheEmailSendsThePasswordAsTypedAndGoesHome) {
  LoginRun run;
  run.h.on("POST", "/auth/login", LoopbackReply::json(200, kTokens));
  run.h.on("GET", "/me",
           LoopbackReply::json(200, authtest::meAnswer("[" + authtest::membership("o-1", "Atlas") + "]")));
  run.open();
  run.signIn("  sam@  ", " pass word");  // "@" anywhere passes; eight characters exactly
  // Waits for the route and not for busy(): going home is the last step, after the tokens are
  // saved and the organisation is chosen.
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/home"; }));
  // Compared as parsed JSON, so the order of the keys does not matter. The spaces around the email
  // are gone, while the password keeps its leading space.
  EXPECT_EQ(nlohmann::json::parse(run.h.lastBody("POST", "/auth/login")),
            nlohmann::json::parse(R"({"email":"sam@","password":" pass word"})"));
  EXPECT_EQ(run.h.state().status, app::AuthStatus::authenticated);
  // Read from the store, which shows that the session was saved and not just held in memory.
  EXPECT_EQ(run.h.value(app::SessionStorage::kRefreshToken), "refresh-9");
  // The only membership was chosen before going home.
  EXPECT_EQ(run.h.container().read(app::selectedOrgProvider), std::optional<std::string>("o-1"));
}

TEST(LoginScreen, HomeAfterThreeSecondsWhenTheOrganisationsNeverCome) {
  LoginRun run;
  run.h.on("POST", "/auth/login", LoopbackReply::json(200, kTokens));
  // The sign-in's own "me" fails (an answer would serve the organisations too); the
  // organisation lookup's never comes.
  run.h.on("GET", "/me",
           testsupport::LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::stalled()}));
  auto& screen = run.open();
  run.signIn("sam@tolbrenn.dz", "secret-pass");
  // The second "/me" request is the organisation lookup. Waiting for it makes sure that the lookup
  // is under way before the clock is moved.
  ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy() && run.h.count("GET", "/me") == 2; }));
  ScreenHarness::settle();
  // The harness clock moves only by hand, so the limit is tested to the millisecond without real
  // waiting: at 2999 the screen is still the login, and one more makes 3000 and sends the user
  // home.
  run.h.clock.advance(std::chrono::milliseconds(2999));
  ScreenHarness::settle();
  EXPECT_EQ(run.h.router().path(), "/login");
  run.h.clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/home"; }));
}

TEST(LoginScreen, FurtherStepsArePushedWithTheirExtra) {
  {
    // Each block has its own run, so the first screen, router and server are gone before the
    // second begins.
    LoginRun run;
    run.h.on("POST", "/auth/login", LoopbackReply::json(200, R"({"mfaRequired":true,"challengeToken":"ch-1"})"));
    run.open();
    run.signIn("sam@tolbrenn.dz", "secret-pass");
    ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/mfa"; }));
    // The challenge token travels as the route's extra, which is how the next screen can get it.
    EXPECT_EQ(run.h.router().extraText(), std::optional<std::string>("ch-1"));
    EXPECT_TRUE(run.h.router().canPop());  // pushed over the login screen
  }
  {
    LoginRun run;
    run.h.on("POST", "/auth/login",
             LoopbackReply::json(
                 200, R"({"mfaEnrollmentRequired":true,"enrollmentToken":"en-1","reason":"company_policy"})"));
    run.open();
    run.signIn("sam@tolbrenn.dz", "secret-pass");
    ASSERT_TRUE(ScreenHarness::until([&] { return run.h.router().path() == "/mfa-enroll"; }));
    // Enrolment has to hand over two values, the token and the reason, so its extra is a struct
    // and not a text.
    EXPECT_EQ(run.h.router().extraEnrollment(),
              std::optional<app::MfaEnrollmentRequired>(app::MfaEnrollmentRequired{"en-1", "company_policy"}));
    EXPECT_TRUE(run.h.router().canPop());
  }
}

// A screen that goes while its sign-in is out takes the request with it: the server sees
// it dropped, and its answer (which would sign in) is never applied.
TEST(LoginScreen, ASignInInFlightEndsWithTheScreenAndItsAnswerIsNeverApplied) {
  LoginRun run;
  // The reply would sign the user in, so an answer applied after the close would show in the
  // state, the store and the "/me" count checked below. The delay holds it back well beyond the
  // close.
  run.h.on("POST", "/auth/login", LoopbackReply::json(200, kTokens).after(std::chrono::seconds(30)));
  run.h.on("GET", "/me", LoopbackReply::json(200, authtest::meAnswer()));
  run.open();
  run.signIn("sam@tolbrenn.dz", "secret-pass");
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.server.waitingCount() == 1; }));
  // waitingCount() does not say which request is waiting; this shows that the login request did
  // arrive.
  ASSERT_EQ(run.h.count("POST", "/auth/login"), 1u);

  run.h.close();
  EXPECT_TRUE(ScreenHarness::until([&] { return run.h.server.waitingCount() == 0; }))
      << "the sign-in request is aborted, not left to be answered";
  ScreenHarness::settle();
  EXPECT_EQ(run.h.state().status, app::AuthStatus::unauthenticated);
  EXPECT_FALSE(run.h.has(app::SessionStorage::kRefreshToken));
  // A sign-in that had been applied would have gone on to ask for "/me".
  EXPECT_EQ(run.h.count("GET", "/me"), 0u);
  EXPECT_EQ(run.h.router().path(), "/login");
}

TEST(LoginScreen, BusyDisablesTheOtherWaysInAndASecondPress) {
  LoginRun run;
  // The delay leaves a stretch of time in which the other controls can be tried while the request
  // is out.
  run.h.on("POST", "/auth/login", LoopbackReply::json(401, "{}").after(std::chrono::milliseconds(300)));
  auto& screen = run.open();
  run.signIn("sam@tolbrenn.dz", "secret-pass");
  // Checked with no wait in between: the press itself has to set busy, or a quick second press
  // could send another request.
  EXPECT_TRUE(screen.busy());
  EXPECT_FALSE(run.h.find("login-forgot").get_sensitive());
  EXPECT_FALSE(run.h.find("login-google").get_sensitive());
  EXPECT_TRUE(run.h.find<Gtk::Widget>("login-submit-progress").get_visible());
  run.h.click("login-submit");
  // The same click is repeated once the screen is idle and then does open "/forgot", which shows
  // that it was held back here and that the button itself works.
  run.h.click("login-forgot");
  ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
  EXPECT_EQ(run.h.count("POST", "/auth/login"), 1u);
  EXPECT_EQ(run.h.router().path(), "/login");
  EXPECT_EQ(run.h.find<Gtk::Entry>("login-password-entry").get_text(), "secret-pass");  // kept for another try
  run.h.click("login-forgot");
  EXPECT_EQ(run.h.router().path(), "/forgot");
}

TEST(LoginScreen, GoogleSignInOutcomes) {
  // The source takes the place of the Google step and yields an ID token or throws; status and
  // body are the server's answer to that token.
  struct Row {
    std::function<fw::Task<std::string>(app::GoogleDesktopSignIn::NonceSource)> source;
    int status;
    std::string body;
    std::string en;
  };
  auto token = [](app::GoogleDesktopSignIn::NonceSource) -> fw::Task<std::string> { co_return "google-id-1"; };
  auto cancelled = [](app::GoogleDesktopSignIn::NonceSource) -> fw::Task<std::string> {
    throw app::GoogleDesktopAuthException(app::GoogleDesktopAuthException::kCancelled);
    // Not reached, but a lambda needs a co_return in its body to be a coroutine; without it the
    // throw would leave the plain call and not come from inside the task.
    co_return "";
  };
  // A readable retryAfter adds its date to the text: "2026-03-05T12:00:00" becomes "Thu, Mar 5".
  // One that cannot be read, "soon", falls back to the sentence without a date. The cancelled row
  // is given a reply that would sign in, so its error can only come from the exception.
  const std::vector<Row> rows = {
      {token, 403, R"({"accessRequested":true,"status":"rejected","retryAfter":"2026-03-05T12:00:00"})",
       "Your access request was declined (the reason was emailed to you). You can ask again after Thu, Mar 5."},
      {token, 403, R"({"accessRequested":true,"status":"rejected","retryAfter":"soon"})",
       "Your access request was declined. The reason was sent to you by email."},
      {token, 403, R"({"accessRequested":true,"status":"pending"})",
       "Access request sent. An administrator will approve your account and give it a role."},
      {token, 401, "{}", "No account uses this Google address."},
      {cancelled, 200, kTokens, "Google sign-in did not work. Try again or use your password."},
  };
  for (const auto& row : rows) {
    LoginRun run;
    run.h.google = row.source;
    run.h.on("POST", "/auth/google", LoopbackReply::json(row.status, row.body));
    auto& screen = run.open();
    run.h.click("login-google");
    ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy(); }));
    ScreenHarness::settle();
    EXPECT_EQ(run.h.text("login-error"), row.en) << row.body;
  }
}

// The language switch turns the whole screen at once, the QR panel and the error line
// included, and keeps what was typed.
TEST(LoginScreen, LanguageSwitchTurnsTheWholeScreen) {
  LoginRun run;
  run.h.on("POST", "/auth/login", LoopbackReply::json(401, "{}"));
  // The returned text is not needed; the call is there to put an error on the screen before the
  // language changes.
  run.errorAfter("sam@tolbrenn.dz", "secret-pass");
  EXPECT_EQ(run.h.find<fw::ui::AppBar>("login-bar").title(), "Login");
  EXPECT_FALSE(run.h.shows("login-bar-back")) << "the login screen has no back arrow";
  struct Row {
    const char* segment;
    const char* code;
    const char* badge;
  };
  // The run starts in English, so English comes last: activating a radio button that is already
  // active changes nothing and would test nothing.
  for (const Row& row :
       {Row{"login-language-ar", "ar", "TOLBRENN الأسطول"}, Row{"login-language-fr", "fr", "TOLBRENN Zuzozi"},
        Row{"login-language-en", "en", "TOLBRENN Fleet"}}) {
    run.h.find<Gtk::RadioButton>(row.segment).set_active(true);
    ScreenHarness::settle();
    EXPECT_EQ(run.h.container().read(app::localeProvider), row.code);
    EXPECT_EQ(run.h.find<fw::ui::AppBar>("login-bar").title(), app::tr("loginTitle", row.code));
    EXPECT_EQ(run.h.text("app-badge-title"), row.badge);
    EXPECT_EQ(run.h.find<Gtk::Button>("login-submit").get_sensitive(), true);
    EXPECT_EQ(run.h.text("login-submit-label"), app::tr("loginBtn", row.code));
    // The error came from one answer, received in English. Its line has to follow the language
    // without another request.
    EXPECT_EQ(run.h.text("login-error"), app::tr("authErrWrongPassword", row.code));
    EXPECT_EQ(run.h.text("qr-title"), app::tr("qrTitle", row.code));
    EXPECT_EQ(run.h.find<Gtk::Entry>("login-email-entry").get_text(), "sam@tolbrenn.dz");
  }
  // If the Arabic and French titles were equal, the title checks above could pass without the
  // screen having turned.
  EXPECT_NE(app::tr("loginTitle", "ar"), app::tr("loginTitle", "fr"));
}

namespace {

// A press on one of the entry's icons, as GTK reports it.
void pressIcon(Gtk::Entry& entry, GtkEntryIconPosition position) {
  // The event carries just its type. Emission is synchronous, so the event has to live until the
  // emit call returns, and the caller then frees what gdk_event_new() gave it.
  GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
  g_signal_emit_by_name(entry.gobj(), "icon-press", position, press);
  gdk_event_free(press);
}

}  // namespace

TEST(LoginScreen, TheEyeShowsAndHidesThePassword) {
  LoginRun run;
  run.open();
  auto& entry = run.h.find<Gtk::Entry>("login-password-entry");
  EXPECT_FALSE(entry.get_visibility());
  pressIcon(entry, GTK_ENTRY_ICON_SECONDARY);
  EXPECT_TRUE(entry.get_visibility());
  // The tooltip names what the next press will do, so it says "Hide" while the password is
  // visible.
  EXPECT_EQ(entry.get_icon_tooltip_text(Gtk::ENTRY_ICON_SECONDARY), "Hide password");
  pressIcon(entry, GTK_ENTRY_ICON_PRIMARY);  // the lock does nothing
  EXPECT_TRUE(entry.get_visibility());
  pressIcon(entry, GTK_ENTRY_ICON_SECONDARY);
  EXPECT_FALSE(entry.get_visibility());
}

// Below 1000 the QR panel sits in the column after the Google button; from 1000 it sits
// beside the form, and a change of layout builds a new panel (with a new request).
TEST(LoginScreen, QrPanelMovesBesideTheFormFromAThousandWide) {
  // The two widths lie directly on either side of the limit, so an off-by-one in the comparison
  // shows.
  for (int width : {999, 1000}) {
    LoginRun run;
    run.h.window().set_default_size(width, 900);
    auto& screen = run.open();
    ASSERT_TRUE(ScreenHarness::until([&] { return screen.qrPanel() != nullptr; }));
    // The toolkit may give a window more than it was asked for if the content needs it; at 1001 in
    // place of 999 the narrow case would no longer test the narrow side.
    ASSERT_EQ(screen.get_allocated_width(), width);
    const bool wide = width >= app::LoginScreen::kWideFrom;
    EXPECT_EQ(screen.wide(), wide);
    EXPECT_EQ(screen.qrPanel()->get_parent(), &run.h.find(wide ? "login-qr-side" : "login-qr-slot"));
    EXPECT_EQ(run.h.shows("login-qr-side"), wide);
    EXPECT_EQ(screen.qrPanel()->deviceName(), app::desktopDeviceName());
    // One request stands for one panel: settling on the first layout must not build a panel twice.
    ASSERT_TRUE(ScreenHarness::until([&] { return run.h.count("POST", "/auth/qr/start") == 1; }));
  }
  LoginRun run;
  run.h.window().set_default_size(999, 900);
  auto& screen = run.open();
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.qrPanel() != nullptr; }));
  // Awaited before the resize, so that the later rise from 1 to 2 comes from the new panel.
  ASSERT_TRUE(ScreenHarness::until([&] { return run.h.count("POST", "/auth/qr/start") == 1; }));
  // resize() and not set_default_size(), which has no effect on a GTK window that has already been
  // shown.
  run.h.window().resize(1200, 900);
  ASSERT_TRUE(ScreenHarness::until([&] { return screen.wide(); }));
  EXPECT_EQ(screen.qrPanel()->get_parent(), &run.h.find("login-qr-side"));
  EXPECT_TRUE(ScreenHarness::until([&] { return run.h.count("POST", "/auth/qr/start") == 2; }));
}

namespace {

void loadFontsOnce() {
  // A function-local static runs its initialiser once per process. The exception is caught inside
  // the lambda because a throwing initialiser would leave the static unset, and the next call
  // would try again.
  static const bool loaded = [] {
    try {
      fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
    } catch (const std::exception&) {
      // Without the bundle the toolkit's fonts stand in; the layout is the same.
    }
    return true;
  }();
  (void)loaded;
}

}  // namespace

// In Arabic the screen runs right to left: the first language segment (English) is at
// the right end; in French at the left. With TOLBRENN_SCREENSHOT_DIR set, each screen is
// also saved there as login-<language>.png to be looked at.
TEST(LoginScreen, ArabicLaysTheScreenOutRightToLeft) {
  loadFontsOnce();
  // Declared outside the loop, so the style sheet outlives the screens that are drawn with it.
  fw::ui::ScreenStyleSheet theme;
  app::KavriTheme::dark().installOn(theme);
  const char* shots = std::getenv("TOLBRENN_SCREENSHOT_DIR");
  for (const std::string language : {"fr", "ar"}) {
    LoginRun run(language);
    // Declared after the run, so it is destroyed first, while the container it was given still
    // exists.
    app::LocaleDirection direction(run.h.container());
    run.h.window().set_default_size(1100, 860);
    auto& screen = run.open();
    // Waits for the code and not just for the panel, so the positions are measured and the picture
    // is taken with the panel filled.
    ASSERT_TRUE(ScreenHarness::until([&] { return screen.qrPanel() && run.h.shows("qr-code"); }));
    ScreenHarness::settle();
    auto& segments = run.h.find<fw::ui::SegmentedChoice>("login-language");
    const int english = segments.choice(0).get_allocation().get_x();
    const int arabic = segments.choice(2).get_allocation().get_x();
    // Only the order of the two positions counts, so the check does not depend on fonts or button
    // widths.
    EXPECT_EQ(english > arabic, language == "ar") << language;
    EXPECT_EQ(screen.get_direction(), language == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    if (shots) {
      ui_test::savePng(run.h.window(), std::string(shots) + "/login-" + language + ".png");
    }
  }
  // Puts the left-to-right direction back, so that the Arabic of the last pass does not carry over
  // into later tests in the same process.
  app::LocaleDirection::apply("en");
}

// At 1366x820, the QR panel beside the form, the whole form fits the window with the
// longest refusals (a lock-out, a declined access request with its date) in every
// language: the language buttons lie inside the window without scrolling.
TEST(LoginScreen, TheFormFitsTheWindowWithItsLongestRefusals) {
  loadFontsOnce();
  fw::ui::ScreenStyleSheet theme;
  app::KavriTheme::dark().installOn(theme);
  auto token = [](app::GoogleDesktopSignIn::NonceSource) -> fw::Task<std::string> { co_return "google-id-1"; };
  struct Refusal {
    const char* name;
    const char* path;
    int status;
    const char* body;
    const char* button;
  };
  // The two refusals come by different ways in, so each row names its path and the button that
  // leads there. The first fills the text with a five-digit number, the second with a date.
  const Refusal refusals[] = {
      {"lockout", "/auth/login", 429, R"({"error":"account_locked","retryAfterSec":86400})", "login-submit"},
      {"declined", "/auth/google", 403,
       R"({"accessRequested":true,"status":"rejected","retryAfter":"2026-09-30T12:00:00"})", "login-google"},
  };
  const char* shots = std::getenv("TOLBRENN_SCREENSHOT_DIR");
  for (const std::string language : {"en", "fr", "ar"}) {
    for (const Refusal& refusal : refusals) {
      SCOPED_TRACE(language + " " + refusal.name);
      LoginRun run(language);
      run.h.google = token;
      run.h.followDirection();
      run.h.on("POST", refusal.path, LoopbackReply::json(refusal.status, refusal.body));
      run.h.window().set_default_size(1366, 820);
      auto& screen = run.open();
      ASSERT_TRUE(ScreenHarness::until([&] { return screen.wide() && run.h.shows("qr-code"); }));
      run.h.type("login-email-entry", "sam@tolbrenn.dz");
      run.h.type("login-password-entry", "secret-pass");
      run.h.click(refusal.button);
      ASSERT_TRUE(ScreenHarness::until([&] { return !screen.busy() && run.h.shows("login-error"); }));
      ScreenHarness::settle();
      // Has GTK carry out any pending resize now, so that the sizes read below already include the
      // error line that has just appeared.
      run.h.window().check_resize();
      auto& buttons = run.h.find("login-language");
      // Starts at -1 so that coordinates left unset would fail the checks against 0. The
      // translation gives the top-left corner of the buttons within the window, and returns false
      // if the two widgets share no toplevel.
      int x = -1;
      int y = -1;
      ASSERT_TRUE(buttons.translate_coordinates(run.h.window(), 0, 0, x, y));
      // A window that had grown to hold its content would make the checks below pass without the
      // form fitting into 820.
      EXPECT_EQ(run.h.window().get_allocated_height(), 820);
      EXPECT_GE(x, 0);
      EXPECT_GE(y, 0);
      EXPECT_LE(x + buttons.get_allocated_width(), run.h.window().get_allocated_width());
      EXPECT_LE(y + buttons.get_allocated_height(), run.h.window().get_allocated_height()) << "below the window";
      auto scrolling = run.h.find<Gtk::ScrolledWindow>("login-scroll").get_vadjustment();
      // The upper value is the height of the content and the page size the visible part; there is
      // nothing to scroll as long as the first is not the larger.
      EXPECT_LE(scrolling->get_upper(), scrolling->get_page_size()) << "the form scrolls";
      if (shots)
        ui_test::savePng(run.h.window(), std::string(shots) + "/login-" + refusal.name + "-" + language + ".png");
    }
  }
}
