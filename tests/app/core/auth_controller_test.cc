/*
 * Runs the sign-in controller against a local HTTP server and a secret store held in memory, and
 * checks what the user is told, what is saved and which requests are sent. Each harness brings its
 * own server, store and container; a test sets the server's answers and the stored values, runs
 * one of the controller's tasks to its end, then reads the state, the store and the recorded
 * requests. Outcomes and states are turned into single lines of text, so that a table row can name
 * the full result. The tests follow a session from password, second factor, enrolment or Google
 * through restoring it at the start to ending it, with the network, the store or the program
 * itself failing on the way.
 */
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <support/log_capture.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/auth/google/google_desktop_auth_exception.h"

using app::AuthState;
using app::AuthStatus;
using app::LoginOutcome;
using app::SessionStorage;
using apptest::AuthHarness;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

// The id is a number here, while the state holds text: the tests expect "42". The address differs
// from the typed ones, so it shows whether the server's answer was used.
constexpr const char* kMe = R"({"user":{"id":42,"email":"sam@tolbrenn.dz","preferredLanguage":"fr"},"memberships":[]})";
// Token values that differ from the ones stored before, so that a request or a stored value shows
// which pair it came from.
constexpr const char* kTokens = R"({"accessToken":"access-2","refreshToken":"refresh-2"})";

AuthState signedIn(std::optional<std::string> email, std::optional<std::string> language,
                   std::optional<std::string> id) {
  return AuthState::signedIn(std::move(email), std::move(language), std::move(id));
}

// Writes a missing value as "-", so a failed comparison shows all the fields at once. It leaves
// out whether the server ended the session; tests that need that compare the states themselves.
std::string describe(const AuthState& s) {
  return app::toString(s.status) + " email=" + s.email.value_or("-") + " lang=" + s.preferredLanguage.value_or("-") +
         " id=" + s.userId.value_or("-");
}

// Gives the first matching request, or null when none was sent, so callers check the pointer
// before they read the body.
const RecordedRequest* findRequest(const testsupport::LoopbackServer& server, const std::string& method,
                                   const std::string& path) {
  for (const auto& r : server.requests())
    if (r.method == method && r.path == path) return &r;
  return nullptr;
}

// A state or a failure in one line, for tables.
std::string outcomeText(const LoginOutcome& o) {
  // Adds a part only when the outcome has it. Comparing the whole line therefore also proves that
  // nothing else was set, for example that a locked account has no key. The status and date of an
  // access request are not part of the line and have their own test.
  std::string text = o.isSuccess() ? "success" : "not-success";
  if (o.errorKey) text += " key=" + *o.errorKey;
  if (o.error) text += " error=" + *o.error;
  if (o.retryAfterSec) text += " retryAfterSec=" + std::to_string(*o.retryAfterSec);
  if (o.challengeToken) text += " challenge=" + *o.challengeToken;
  if (o.enrollment) text += " enrollment=" + o.enrollment->enrollmentToken + "/" + o.enrollment->reason.value_or("-");
  if (o.accessRequested) text += " accessRequested";
  return text;
}

// A request interceptor with a fault of its own, as a bug in the sign-in flow would have.
fw::Task<fw::HttpRequest> brokenInterceptor(fw::HttpRequest request) {
  // Every request has a path, so this always throws. The co_return below is what makes the
  // function a coroutine, as an interceptor has to be. A logic_error is no HTTP failure, so the
  // controller cannot take it for one.
  if (!request.path.empty()) throw std::logic_error("interceptor invariant broken");
  co_return request;
}

// The same fault, in the requests that send what the user gave (every POST) only.
fw::Task<fw::HttpRequest> brokenPostInterceptor(fw::HttpRequest request) {
  // Reading requests such as the one for Google's nonce still pass, which lets the fault strike at
  // a later step.
  if (request.method == "POST") throw std::logic_error("interceptor invariant broken");
  co_return request;
}

}  // namespace

// Every refusal of the server reaches the sign-in screen as its key and English text, and
// leaves the state as it was.
TEST(AuthControllerSessionFailure, EveryRefusalBecomesItsKey) {
  struct Row {
    int status;
    std::string body;
    std::string expected;
  };
  // The error code counts together with the status: "desktop_not_allowed" has its own text with
  // 403 but is a format problem with 400. The wait of a locked account is read from a number or
  // from digits in a string, cut to whole seconds and at least 1: 0 gives 1, "45" gives 45, 12.9
  // gives 12, and "soon" or no value gives 1. A body that is not JSON falls back to the text for
  // its status.
  const std::vector<Row> rows = {
      {403, R"({"error":"desktop_not_allowed"})",
       "not-success key=authErrDesktopNotAllowed error=This account uses the phone app. The computer apps are for "
       "office staff."},
      {403, R"({"error":"wrong_client_app"})",
       "not-success key=authErrWrongApp error=This account does not belong in this app. Open the TOLBRENN app for "
       "your job."},
      {400, R"({"error":"desktop_not_allowed"})",
       "not-success key=authErrFormat error=Check your email and password format, then try again."},
      {401, R"({"error":"invalid_credentials"})",
       "not-success key=authErrWrongPassword error=Wrong email or password. Try again."},
      {403, R"({"error":"forbidden"})",
       "not-success key=authErrWrongPassword error=Wrong email or password. Try again."},
      {429, R"({"error":"rate_limited"})",
       "not-success key=authErrTooMany error=Too many attempts. Wait a minute and try again."},
      {429, R"({"error":"account_locked","retryAfterSec":0})",
       "not-success error=Too many attempts. Try again later. retryAfterSec=1"},
      {429, R"({"error":"account_locked","retryAfterSec":"45"})",
       "not-success error=Too many attempts. Try again later. retryAfterSec=45"},
      {429, R"({"error":"account_locked","retryAfterSec":12.9})",
       "not-success error=Too many attempts. Try again later. retryAfterSec=12"},
      {429, R"({"error":"account_locked"})", "not-success error=Too many attempts. Try again later. retryAfterSec=1"},
      {429, R"({"error":"account_locked","retryAfterSec":"soon"})",
       "not-success error=Too many attempts. Try again later. retryAfterSec=1"},
      {503, "{}",
       "not-success key=authErrGoogleDisabled error=Google sign-in is not turned on for this company. Use your "
       "password."},
      {500, R"({"error":"boom"})",
       "not-success key=authErrServer error=The server had a problem. Try again in a moment."},
      {404, "not json", "not-success key=authErrServer error=The server had a problem. Try again in a moment."},
  };
  // One harness serves all the rows, so a refusal that left something behind would show in the
  // rows after it.
  AuthHarness h;
  const Row* current = nullptr;
  // The handler reads the row through the pointer when a request comes in, so the pointer must be
  // set before each sign-in.
  h.server.on("POST", "/api/v1/auth/login",
              [&](const RecordedRequest&) { return LoopbackReply::json(current->status, current->body); });
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.status) + " " + row.body);
    current = &row;
    LoginOutcome outcome = h.run(h.controller()->login("sam@tolbrenn.dz", "pw"));
    EXPECT_EQ(outcomeText(outcome), row.expected);
    EXPECT_EQ(h.state(), AuthState::initial());
  }
  // Checked once at the end, as a token saved by any of the refusals would still be there.
  EXPECT_FALSE(h.has(SessionStorage::kAccessToken));
}

// Only a server that cannot be reached is "offline": a secret store that refuses the
// tokens is a failed sign-in, with a log line that names the store's failure and never
// the password.
TEST(AuthControllerSessionFailure, NoServerIsOfflineAndARefusedStoreIsAFailedSignIn) {
  // Two failures without an HTTP answer to blame: here the server cannot be reached, and below it
  // answers well but the tokens cannot be stored.
  AuthHarness offline;
  offline.goOffline();
  EXPECT_EQ(outcomeText(offline.run(offline.controller()->login("a@b.dz", "pw"))),
            "not-success key=authErrOffline error=Unable to reach the server. Check your connection and try again.");

  // The tokens cannot be saved: not a failure of the HTTP client.
  AuthHarness h;
  h.server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, kTokens));
  // The controller is fetched while the store still works, so that the refusal strikes the saving
  // of the tokens and not the setting up.
  auto controller = h.controller();
  h.store.refuseAll = true;
  testsupport::LogCapture log;
  EXPECT_EQ(outcomeText(h.run(controller->login("a@b.dz", "secret-pw"))),
            "not-success key=authErrSignInFailed error=Sign-in failed. Try again.");
  EXPECT_EQ(h.state(), AuthState::initial());
  const auto lines = log.startingWith("auth: sign-in failed: ");
  ASSERT_EQ(lines.size(), 1u);
  // Neither the password nor the new access token may reach the log through the text of the
  // failure.
  EXPECT_EQ(lines[0].find("secret-pw"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("access-2"), std::string::npos) << lines[0];
}

// A fault of the program is a failed sign-in with a text of its own and a log line, never
// "offline", which would send the user to check a connection that works.
TEST(AuthControllerSessionFailure, AProgrammingErrorIsAFailedSignInNotOffline) {
  AuthHarness h;
  h.server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, kTokens));
  auto controller = h.controller();
  // Added to the same client that the controller uses, after the controller has been made and
  // before it sends anything.
  h.container().read(app::apiProvider)->client().addRequestInterceptor(brokenInterceptor);
  testsupport::LogCapture log;
  EXPECT_EQ(outcomeText(h.run(controller->login("a@b.dz", "secret-pw"))),
            "not-success key=authErrSignInFailed error=Sign-in failed. Try again.");
  EXPECT_EQ(h.state(), AuthState::initial());
  // The exact list shows two things: the line names the cause, and the failure is logged once, not
  // again at each level it passes.
  EXPECT_EQ(log.startingWith("auth: "), std::vector<std::string>{"auth: sign-in failed: interceptor invariant broken"});
  // The interceptor runs before the request is sent, so the password never reached the server.
  EXPECT_EQ(h.server.countOf("POST", "/api/v1/auth/login"), 0u);
}

TEST(AuthControllerLogin, SavesTokensThenReadsMeAndRemembersIt) {
  AuthHarness h;
  // An identity left by another user, which the new one has to replace.
  h.store.values[SessionStorage::kOfflineIdentity] = R"({"user":{"id":"old"}})";
  h.server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, kTokens));
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));

  // Capitals in the address and blanks around the password are there on purpose: both must be sent
  // exactly as typed.
  LoginOutcome outcome = h.run(h.controller()->login("Sam@Tolbrenn.dz", " pass word "));

  EXPECT_TRUE(outcome.isSuccess()) << outcomeText(outcome);
  const auto* login = findRequest(h.server, "POST", "/api/v1/auth/login");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->body, R"({"email":"Sam@Tolbrenn.dz","password":" pass word "})");
  const auto* me = findRequest(h.server, "GET", "/api/v1/me");
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->header("Authorization"), "Bearer access-2");  // the new tokens were saved first
  EXPECT_EQ(h.value(SessionStorage::kRefreshToken), "refresh-2");
  // The server's e-mail replaces the typed one.
  EXPECT_EQ(describe(h.state()), describe(signedIn("sam@tolbrenn.dz", "fr", "42")));
  // Compared as parsed JSON, so that the order of keys or the spacing does not matter.
  EXPECT_EQ(nlohmann::json::parse(h.value(SessionStorage::kOfflineIdentity)), nlohmann::json::parse(kMe));
}

// Once the tokens are saved the user is signed in, and a profile that cannot be read does not undo
// it. The state then holds only what the user typed.
TEST(AuthControllerLogin, AFailingMeKeepsTheTypedEmailWithoutId) {
  AuthHarness h;
  h.store.values[SessionStorage::kOfflineIdentity] = R"({"user":{"id":"old"}})";
  h.server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, kTokens));
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(500, "{}"));

  EXPECT_TRUE(h.run(h.controller()->login("typed@tolbrenn.dz", "pw")).isSuccess());
  EXPECT_EQ(describe(h.state()), describe(signedIn("typed@tolbrenn.dz", std::nullopt, std::nullopt)));
  EXPECT_FALSE(h.has(SessionStorage::kOfflineIdentity));  // the old user's identity is gone
  EXPECT_EQ(h.value(SessionStorage::kAccessToken), "access-2");
}

// What the answer of a sign-in step asks for, and that nothing is saved unless it is a
// session.
TEST(AuthControllerLogin, AnswersThatAskForMoreOrMakeNoSense) {
  struct Row {
    std::string answer;
    std::string expected;
    bool tokensSaved;
  };
  // An enrolment or a challenge goes before tokens in the same answer, so nothing is saved in the
  // row that has both. An empty enrolment token counts as none, and the tokens beside it make a
  // session. Tokens must both be non-empty strings: a missing one, an empty one or a number is an
  // unexpected answer. A reason that is not text is dropped without spoiling the enrolment.
  const std::vector<Row> rows = {
      {R"({"mfaRequired":true,"challengeToken":""})",
       "not-success key=authErrNoChallenge error=The code check could not start. Try again.", false},
      {R"({"mfaRequired":true})", "not-success key=authErrNoChallenge error=The code check could not start. Try again.",
       false},
      {R"({"mfaRequired":true,"challengeToken":"ch-1"})", "not-success challenge=ch-1", false},
      {R"({"mfaEnrollmentRequired":true,"enrollmentToken":"en-1","reason":"company_policy","accessToken":"a","refreshToken":"r"})",
       "not-success enrollment=en-1/company_policy", false},
      {R"({"mfaEnrollmentRequired":true,"enrollmentToken":"en-2","reason":7})", "not-success enrollment=en-2/-", false},
      {R"({"accessToken":"a"})", "not-success key=authErrUnexpected error=Something went wrong. Try again.", false},
      {R"({"accessToken":"","refreshToken":"r"})",
       "not-success key=authErrUnexpected error=Something went wrong. Try again.", false},
      {R"({"accessToken":5,"refreshToken":"r"})",
       "not-success key=authErrUnexpected error=Something went wrong. Try again.", false},
      {"not json", "not-success key=authErrUnexpected error=Something went wrong. Try again.", false},
      {R"({"mfaEnrollmentRequired":true,"enrollmentToken":"","accessToken":"a","refreshToken":"r"})", "success", true},
      {R"({"mfaRequired":false,"accessToken":"a","refreshToken":"r"})", "success", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answer);
    // A new harness for each row, because some rows save tokens and sign in.
    AuthHarness h;
    h.server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, row.answer));
    h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
    EXPECT_EQ(outcomeText(h.run(h.controller()->login("a@b.dz", "pw"))), row.expected);
    EXPECT_EQ(h.has(SessionStorage::kAccessToken), row.tokensSaved);
    // An answer that makes no session leaves the state at "unknown", where it started, and does
    // not turn it into signed out.
    EXPECT_EQ(h.state().status, row.tokensSaved ? AuthStatus::authenticated : AuthStatus::unknown);
  }
}

// Tries the start of the application with each mix of stored token, remembered identity and answer
// of the server.
TEST(AuthControllerRestore, EachStartingPoint) {
  const std::string identity = R"({"user":{"id":"u-7","email":"saved@tolbrenn.dz","preferredLanguage":"ar"}})";
  struct Row {
    std::string name;
    std::optional<std::string> refresh;
    std::optional<std::string> identity;
    bool offline;
    int meStatus;
    std::string meBody;
    AuthState expected;
    bool sessionKept;
    std::size_t requests;
  };
  // A refresh token is what makes a session: without one, or with an empty one, the user is signed
  // out and nothing is sent, even if an identity is remembered. With one, a server that fails or
  // cannot be reached keeps the session and uses the remembered identity if it can be read. A 403
  // is a clear refusal and ends the session. The status 0 in the offline rows is never served.
  const std::vector<Row> rows = {
      {"no refresh token", std::nullopt, identity, false, 200, kMe, AuthState::signedOut(), false, 0},
      {"empty refresh token", "", identity, false, 200, kMe, AuthState::signedOut(), false, 0},
      {"online", "r", std::nullopt, false, 200, kMe, signedIn("sam@tolbrenn.dz", "fr", "42"), true, 1},
      {"online, empty body", "r", std::nullopt, false, 200, "", signedIn(std::nullopt, std::nullopt, std::nullopt),
       true, 1},
      {"offline with identity", "r", identity, true, 0, "", signedIn("saved@tolbrenn.dz", "ar", "u-7"), true, 0},
      {"offline without identity", "r", std::nullopt, true, 0, "", signedIn(std::nullopt, std::nullopt, std::nullopt),
       true, 0},
      {"offline, identity not JSON", "r", std::string("{oops"), true, 0, "",
       signedIn(std::nullopt, std::nullopt, std::nullopt), true, 0},
      {"server error with identity", "r", identity, false, 500, "{}", signedIn("saved@tolbrenn.dz", "ar", "u-7"), true,
       1},
      {"403 signs out", "r", identity, false, 403, R"({"error":"disabled"})", AuthState::signedOut(), false, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    AuthHarness h;
    if (row.offline) h.goOffline();
    // An absent token and an empty one are different rows: the first stores nothing at all, the
    // second stores an access token beside an empty refresh token.
    if (row.refresh) h.storeTokens("access-1", *row.refresh);
    if (row.identity) h.store.values[SessionStorage::kOfflineIdentity] = *row.identity;
    h.server.on("GET", "/api/v1/me", LoopbackReply::json(row.meStatus, row.meBody));

    // Making the controller restores nothing; the state changes only once restore() runs.
    EXPECT_EQ(h.state(), AuthState::initial());
    h.run(h.controller()->restore());

    EXPECT_EQ(describe(h.state()), describe(row.expected));
    // The total over all paths, so an extra refresh or a second try would be noticed as well.
    EXPECT_EQ(h.server.requests().size(), row.requests);
    // Without a usable token there was no session to keep, so the column has no meaning for those
    // rows.
    if (row.refresh && !row.refresh->empty()) {
      EXPECT_EQ(h.has(SessionStorage::kRefreshToken), row.sessionKept);
    }
  }
}

// The identity is stored for a later start without a network, where a user without an id is of no
// use.
TEST(AuthControllerRestore, OnlineRemembersOnlyAUserWithAnId) {
  AuthHarness h;
  h.storeTokens();
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
  h.run(h.controller()->restore());
  EXPECT_EQ(nlohmann::json::parse(h.value(SessionStorage::kOfflineIdentity)), nlohmann::json::parse(kMe));

  AuthHarness noId;
  noId.storeTokens();
  // This is not even JSON, so finding it unchanged proves that nothing was written over it.
  noId.store.values[SessionStorage::kOfflineIdentity] = "earlier";
  noId.server.on("GET", "/api/v1/me", LoopbackReply::json(200, R"({"user":{"email":"x@y.dz","id":""}})"));
  noId.run(noId.controller()->restore());
  // An empty id in the answer is treated as no id, yet the user is still signed in with the
  // address.
  EXPECT_EQ(describe(noId.state()), describe(signedIn("x@y.dz", std::nullopt, std::nullopt)));
  EXPECT_EQ(noId.value(SessionStorage::kOfflineIdentity), "earlier");
}

// The 401 for the profile leads to one try at a new token. When that is refused too, the whole
// session goes, with the identity that would otherwise sign the user in offline.
TEST(AuthControllerRestore, RefusedRefreshClearsTheSessionAndSignsOut) {
  AuthHarness h;
  h.storeTokens();
  h.store.values[SessionStorage::kOfflineIdentity] = R"({"user":{"id":"u-7"}})";
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(401, R"({"error":"expired"})"));
  h.server.on("POST", "/api/v1/auth/refresh", LoopbackReply::json(401, R"({"error":"revoked"})"));
  h.run(h.controller()->restore());
  EXPECT_EQ(h.state(), AuthState::signedOut());
  // Exactly one: a refused refresh must not be tried again.
  EXPECT_EQ(h.server.countOf("POST", "/api/v1/auth/refresh"), 1u);
  for (const char* key :
       {SessionStorage::kAccessToken, SessionStorage::kRefreshToken, SessionStorage::kOfflineIdentity})
    EXPECT_FALSE(h.has(key)) << key;
}

// The tokens are there but cannot be read, which is treated like having none. The controller
// reports no error and does not ask the server.
TEST(AuthControllerRestore, ASecretStoreThatCannotBeReadSignsOutWithoutARequest) {
  AuthHarness h;
  h.storeTokens();
  h.store.refuseAll = true;
  h.run(h.controller()->restore());
  EXPECT_EQ(h.state(), AuthState::signedOut());
  EXPECT_TRUE(h.server.requests().empty());
}

// The second-factor screen shows what completeMfa gives, in the current language.
TEST(AuthControllerSecondFactor, EachAnswerInTheCurrentLanguage) {
  struct Row {
    int status;
    std::string body;
    std::optional<std::string> key;      // a dictionary text in French
    std::optional<std::string> message;  // the server's own text
  };
  // The server's own words are shown for 403 and 503 only, and only if they are not empty; with
  // 500 the message stays hidden behind the general text. A success with an empty refresh token is
  // an unexpected answer, not a session.
  const std::vector<Row> rows = {
      {200, R"({"accessToken":"a","refreshToken":""})", "authErrUnexpected", std::nullopt},
      {401, R"({"error":"bad_code"})", "authErrBadCode", std::nullopt},
      {429, R"({"error":"too_many"})", "authErrTooMany", std::nullopt},
      {403, R"({"message":"Your administrator blocked sign-in."})", std::nullopt,
       "Your administrator blocked sign-in."},
      {503, R"({"message":"Maintenance until noon."})", std::nullopt, "Maintenance until noon."},
      {403, R"({"message":""})", "authErrServer", std::nullopt},
      {500, R"({"message":"Hidden"})", "authErrServer", std::nullopt},
      {400, "{}", "authErrServer", std::nullopt},
  };
  AuthHarness h;
  // Set before the first use of the container, so that the controller finds French from the start.
  h.extraOverrides.push_back(app::localeProvider.overrideWithValue("fr"));
  const Row* current = nullptr;
  h.server.on("POST", "/api/v1/auth/mfa/challenge",
              [&](const RecordedRequest&) { return LoopbackReply::json(current->status, current->body); });
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.status) + " " + row.body);
    current = &row;
    auto text = h.run(h.controller()->completeMfa("ch-1", "123456"));
    // A text means failure here; a successful second factor gives no value.
    ASSERT_TRUE(text.has_value());
    if (row.key) {
      EXPECT_EQ(*text, app::tr(*row.key, "fr"));
      // Shows that the French and English texts differ. If they were the same, the check above
      // would pass in the wrong language.
      EXPECT_NE(*text, app::tr(*row.key, "en"));
    } else {
      EXPECT_EQ(*text, *row.message);
    }
    EXPECT_EQ(h.state(), AuthState::initial());
  }
  // The code travels as text, so zeros at its start would survive.
  EXPECT_EQ(h.server.requests().at(0).body, R"({"challengeToken":"ch-1","code":"123456"})");
}

// After a good code the sign-in goes on as with a password: the tokens are saved, then the profile
// is read with them.
TEST(AuthControllerSecondFactor, AGoodCodeSignsInAndNoServerIsOffline) {
  AuthHarness h;
  h.server.on("POST", "/api/v1/auth/mfa/challenge", LoopbackReply::json(200, kTokens));
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
  EXPECT_EQ(h.run(h.controller()->completeMfa("ch-1", "123456")), std::nullopt);
  EXPECT_EQ(describe(h.state()), describe(signedIn("sam@tolbrenn.dz", "fr", "42")));
  EXPECT_EQ(h.value(SessionStorage::kAccessToken), "access-2");

  AuthHarness offline;
  offline.goOffline();
  // No language is set in this harness, and the text is then expected in Arabic.
  EXPECT_EQ(offline.run(offline.controller()->completeMfa("ch-1", "1")), app::tr("authErrOffline", "ar"));
}

TEST(AuthControllerEnrollment, StartGivesTheSetupOrFails) {
  AuthHarness h;
  h.server.on("POST", "/api/v1/auth/mfa/enroll/start",
              LoopbackReply::json(200, R"({"secret":"JBSWY3DPEH","otpauthUrl":"otpauth://totp/T?secret=JBSWY3DPEH"})"));
  auto setup = h.run(h.controller()->startMfaEnrollment("en-1"));
  EXPECT_EQ(setup.secret, "JBSWY3DPEH");
  EXPECT_EQ(setup.otpauthUrl, "otpauth://totp/T?secret=JBSWY3DPEH");
  // Groups of four from the left, with the rest at the end: ten characters become 4 + 4 + 2.
  EXPECT_EQ(setup.groupedSecret(), "JBSW Y3DP EH");
  EXPECT_EQ(h.server.requests().at(0).body, R"({"enrollmentToken":"en-1"})");

  // A success without a usable secret cannot be shown to the user, so it is reported as an error
  // of its own kind.
  AuthHarness bad;
  bad.server.on("POST", "/api/v1/auth/mfa/enroll/start", LoopbackReply::json(200, R"({"secret":""})"));
  try {
    // Reached past only if nothing was thrown, which the next line turns into a failure. The catch
    // is written out because the text is checked too, and EXPECT_THROW gives no access to it.
    bad.run(bad.controller()->startMfaEnrollment("en-1"));
    ADD_FAILURE() << "an answer without a secret was accepted";
  } catch (const app::StateError& e) {
    EXPECT_STREQ(e.what(), "bad enroll/start response");
  }

  AuthHarness refused;
  refused.server.on("POST", "/api/v1/auth/mfa/enroll/start", LoopbackReply::json(410, R"({"error":"expired"})"));
  try {
    refused.run(refused.controller()->startMfaEnrollment("en-1"));
    ADD_FAILURE() << "a refusal did not reach the caller";
  } catch (const fw::HttpException& e) {
    // The server's refusal passes through unchanged, so the caller can still tell an expired
    // enrolment by its status.
    EXPECT_EQ(e.statusCode(), 410);
  }
}

TEST(AuthControllerEnrollment, CompleteSignsInOrSaysWhy) {
  struct Row {
    std::string answer;
    std::optional<std::string> expected;
  };
  // Tokens sign in and give no text. A demand for another second factor or another enrolment
  // cannot be met at this point, so both become the same "unexpected" text. The last two rows are
  // answers that the password sign-in refuses as well, and they keep the text they have there.
  const std::vector<Row> rows = {
      {kTokens, std::nullopt},
      {R"({"mfaRequired":true,"challengeToken":"ch"})", "Unexpected server response. Try again."},
      {R"({"mfaEnrollmentRequired":true,"enrollmentToken":"again"})", "Unexpected server response. Try again."},
      {"{}", "Something went wrong. Try again."},
      {R"({"mfaRequired":true})", "The code check could not start. Try again."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answer);
    AuthHarness h;
    h.server.on("POST", "/api/v1/auth/mfa/enroll/complete", LoopbackReply::json(200, row.answer));
    h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
    // The code comes first in this call and the token second, while in the body below the token
    // comes first. Both are strings, so the compiler would not notice a swap.
    EXPECT_EQ(h.run(h.controller()->completeMfaEnrollment("654321", "en-1")), row.expected);
    EXPECT_EQ(h.state().status, row.expected ? AuthStatus::unknown : AuthStatus::authenticated);
    EXPECT_EQ(h.server.requests().at(0).body, R"({"enrollmentToken":"en-1","code":"654321"})");
  }

  AuthHarness refused;
  refused.server.on("POST", "/api/v1/auth/mfa/enroll/complete", LoopbackReply::json(401, R"({"error":"bad_code"})"));
  // A refusal is thrown here, whereas completeMfa() turns the same answer into a text.
  EXPECT_THROW(refused.run(refused.controller()->completeMfaEnrollment("1", "en-1")), fw::HttpException);
}

// Cancelling is a courtesy to the server: neither its error nor a missing network may keep the
// user from leaving the screen.
TEST(AuthControllerEnrollment, CancelTellsTheServerAndIgnoresItsAnswer) {
  AuthHarness h;
  h.server.on("POST", "/api/v1/auth/mfa/enroll/cancel", LoopbackReply::json(500, "{}"));
  EXPECT_NO_THROW(h.run(h.controller()->cancelMfaEnrollment("en-1")));
  ASSERT_EQ(h.server.countOf("POST", "/api/v1/auth/mfa/enroll/cancel"), 1u);
  EXPECT_EQ(h.server.requests().at(0).body, R"({"enrollmentToken":"en-1"})");

  AuthHarness offline;
  offline.goOffline();
  EXPECT_NO_THROW(offline.run(offline.controller()->cancelMfaEnrollment("en-1")));
}

// Separates what belongs to the user from what belongs to the device. Tokens, organisation,
// identity and the snapshots of every organisation go; the installation's id and the chosen
// language stay.
TEST(AuthControllerLogout, TellsTheServerClearsTheSessionAndForgetsSnapshots) {
  AuthHarness h;
  h.storeTokens("access-1", "refresh-1");
  h.store.values[SessionStorage::kOrgId] = "org-1";
  h.store.values[SessionStorage::kOfflineIdentity] = R"({"user":{"id":"u"}})";
  h.store.values[SessionStorage::kLanguage] = "fr";
  // Snapshots of two organisations, though only the first is the current one, so that removal has
  // to go by the prefix of the key.
  h.store.values["local_first.snapshot.org-1"] = R"({"token":"t"})";
  h.store.values["local_first.snapshot.org-2"] = R"({"token":"u"})";
  h.store.values["local_first.install_id"] = "install-1";
  h.server.on("POST", "/api/v1/auth/logout", LoopbackReply::json(204, ""));
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
  h.run(h.controller()->restore());
  ASSERT_EQ(h.state().status, AuthStatus::authenticated);

  h.run(h.controller()->logout());

  const auto* logout = findRequest(h.server, "POST", "/api/v1/auth/logout");
  ASSERT_NE(logout, nullptr);
  // The server needs the refresh token to end the session, so it has to be read before the store
  // is cleared.
  EXPECT_EQ(logout->body, R"({"refreshToken":"refresh-1"})");
  EXPECT_EQ(h.state(), AuthState::signedOut());
  for (const char* key : {SessionStorage::kAccessToken, SessionStorage::kRefreshToken, SessionStorage::kOrgId,
                          SessionStorage::kOfflineIdentity})
    EXPECT_FALSE(h.has(key)) << key;
  // Waits for the key to go, so the test also holds when the snapshots are removed after logout()
  // has returned.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !h.has("local_first.snapshot.org-2"); }));
  EXPECT_FALSE(h.has("local_first.snapshot.org-1"));
  EXPECT_EQ(h.value("local_first.install_id"), "install-1");
  EXPECT_EQ(h.value(SessionStorage::kLanguage), "fr");
}

// Signing out must succeed for the user whatever is broken: first the network, then a missing
// token, then the store.
TEST(AuthControllerLogout, EndsSignedOutWithoutNetworkOrTokenOrSecretStore) {
  AuthHarness offline;
  offline.goOffline();
  offline.storeTokens();
  offline.run(offline.controller()->restore());
  ASSERT_EQ(offline.state().status, AuthStatus::authenticated);
  offline.run(offline.controller()->logout());
  EXPECT_EQ(offline.state(), AuthState::signedOut());
  // The local session is cleared although the server could not be told.
  EXPECT_FALSE(offline.has(SessionStorage::kRefreshToken));

  AuthHarness noToken;
  noToken.server.on("POST", "/api/v1/auth/logout", LoopbackReply::json(401, "{}"));
  noToken.run(noToken.controller()->logout());
  // Without a token the server is still told, with an empty object and no empty token in it. Its
  // 401 changes nothing.
  EXPECT_EQ(noToken.server.requests().at(0).body, "{}");
  EXPECT_EQ(noToken.state(), AuthState::signedOut());

  AuthHarness broken;
  // Neither reading the token nor clearing it works here, yet the state must still end as signed
  // out.
  broken.store.refuseAll = true;
  broken.run(broken.controller()->logout());
  EXPECT_EQ(broken.state(), AuthState::signedOut());
}

// For a session the server has already ended there is nobody to tell, so only the local side is
// cleared.
TEST(AuthControllerLogout, ForcedLogoutSendsNothing) {
  AuthHarness h;
  h.storeTokens();
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
  h.run(h.controller()->restore());
  // Drops the request made while restoring, so that the empty list at the end speaks for the
  // forced sign-out alone.
  h.server.clearRequests();
  h.run(h.controller()->forceLogout());
  EXPECT_EQ(h.state(), AuthState::signedOut());
  EXPECT_FALSE(h.has(SessionStorage::kAccessToken));
  EXPECT_TRUE(h.server.requests().empty());
}

// A refused refresh anywhere in the application signs the user out through the hook that
// the controller installed in the API client.
TEST(AuthControllerLogout, TheApiClientsHookForcesTheSignOut) {
  AuthHarness h;
  h.storeTokens();
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
  h.server.on("GET", "/api/v1/vehicles", LoopbackReply::json(401, R"({"error":"expired"})"));
  // The refused refresh is what ends the session; the 401 for the vehicles alone only leads to
  // trying it.
  h.server.on("POST", "/api/v1/auth/refresh", LoopbackReply::json(401, R"({"error":"revoked"})"));
  h.run(h.controller()->restore());
  ASSERT_EQ(h.state().status, AuthStatus::authenticated);
  std::vector<AuthState> seen;
  // The listener lasts as long as this object, so it must be kept in a variable. It writes to a
  // local list and is therefore dropped before the container goes.
  auto subscription = h.container().listen(
      app::authProvider, [&](const std::optional<AuthState>&, const AuthState& next) { seen.push_back(next); });

  auto api = h.container().read(app::apiProvider);
  // The caller still gets its own failure, besides the sign-out that happens behind it.
  EXPECT_THROW(h.run(api->client().fetch(fw::HttpRequest::get("/vehicles"))), fw::HttpException);

  // The state is awaited, as the hook may finish its work after the request has already failed.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen.back(), AuthState::endedByServer()) << "signed out, and the sign-in screen is told why";
  EXPECT_TRUE(seen.back().sessionEnded);
  // The hook takes the forced way out, which sends nothing to the server.
  EXPECT_EQ(h.server.countOf("POST", "/api/v1/auth/logout"), 0u);

  // A client that outlives its controller signs nobody out, and its request fails as
  // before (once it holds a session again, for without one it sends nothing).
  seen.clear();
  subscription = {};
  // This shared pointer keeps the client alive after the container, and with it the controller, is
  // gone.
  auto kept = h.container().read(app::apiProvider);
  h.dropContainer();
  h.storeTokens();
  EXPECT_THROW(h.run(kept->client().fetch(fw::HttpRequest::get("/vehicles"))), fw::HttpException);
}

namespace {

// A Google flow that asks for the nonce, as the desktop flow does, and then gives a token
// or fails as told.
fw::Task<std::string> fakeGoogleFlow(app::GoogleDesktopSignIn::NonceSource nonce, std::exception_ptr failure,
                                     std::shared_ptr<std::string> nonceSeen) {
  *nonceSeen = co_await nonce();
  // A nonce that was refused has thrown already in the line above, so the failure given by the
  // test comes into play only after a good nonce, just as a user can cancel only once the browser
  // is open.
  if (failure) std::rethrow_exception(failure);
  co_return "google-id-token";
}

}  // namespace

TEST(AuthControllerGoogle, EachFailureOfTheFlowBecomesAnOutcome) {
  struct Row {
    std::string name;
    int nonceStatus;
    std::string nonceBody;
    std::exception_ptr flowFailure;
    std::string expected;
  };
  // The two rows without a given failure in which the server refuses the nonce, and the one with
  // an empty nonce, fail before any token exists. A cancelled flow keeps its own words, while the
  // unexpected failure gets a general text that does not show "listener broke" to the user. A 503
  // means the same here as it does for a password.
  const std::vector<Row> rows = {
      {"cancelled in the browser", 200, R"({"nonce":"n-1"})",
       std::make_exception_ptr(app::GoogleDesktopAuthException("Google sign-in cancelled.")),
       "not-success key=authErrGoogleFailed error=Google sign-in cancelled."},
      {"nonce refused", 401, "{}", nullptr,
       "not-success key=authErrGoogleFailed error=Google sign-in did not work. Try again or use your password."},
      {"Google off for the company", 503, "{}", nullptr,
       "not-success key=authErrGoogleDisabled error=Google sign-in is not turned on for this company. Use your "
       "password."},
      {"bad nonce response", 200, R"({"nonce":""})", nullptr,
       "not-success key=authErrGoogleUnavailable error=Google sign-in is not available here. Use your password."},
      {"unexpected failure", 200, R"({"nonce":"n-1"})", std::make_exception_ptr(std::runtime_error("listener broke")),
       "not-success key=authErrGoogleUnavailable error=Google sign-in is not available here. Use your password."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    AuthHarness h;
    // Shared and not a plain local, so the flow can write to it whenever the coroutine runs.
    auto nonceSeen = std::make_shared<std::string>();
    // Takes the place of the browser step. The flow takes its arguments by value, so they live in
    // the coroutine and do not depend on this lambda's call.
    h.google = [failure = row.flowFailure, nonceSeen](app::GoogleDesktopSignIn::NonceSource nonce) {
      return fakeGoogleFlow(std::move(nonce), failure, nonceSeen);
    };
    h.server.on("GET", "/api/v1/auth/google/nonce", LoopbackReply::json(row.nonceStatus, row.nonceBody));
    EXPECT_EQ(outcomeText(h.run(h.controller()->googleSignIn())), row.expected);
    // No token came out of the flow, so there is nothing to hand to the server.
    EXPECT_EQ(h.server.countOf("POST", "/api/v1/auth/google"), 0u);
    EXPECT_EQ(h.state(), AuthState::initial());
  }
}

TEST(AuthControllerGoogle, TheTokenGoesToTheServerAndItsAnswerIsApplied) {
  struct Row {
    std::string name;
    int status;
    std::string body;
    std::string expected;
    AuthStatus status_after;
  };
  // From here on the answer is handled as after a password: tokens sign in and a challenge asks
  // for a code. Only a 403 has meanings of its own, and an access request is an outcome without
  // any error text.
  const std::vector<Row> rows = {
      {"session", 200, kTokens, "success", AuthStatus::authenticated},
      {"second factor", 200, R"({"mfaRequired":true,"challengeToken":"ch-9"})", "not-success challenge=ch-9",
       AuthStatus::unknown},
      {"access requested", 403, R"({"accessRequested":true,"status":"pending"})", "not-success accessRequested",
       AuthStatus::unknown},
      {"no account", 403, R"({"error":"no_account"})",
       "not-success key=authErrNoGoogleAccount error=No account uses this Google address.", AuthStatus::unknown},
      {"wrong app", 403, R"({"error":"wrong_client_app"})",
       "not-success key=authErrWrongApp error=This account does not belong in this app. Open the TOLBRENN app for "
       "your job.",
       AuthStatus::unknown},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    AuthHarness h;
    auto nonceSeen = std::make_shared<std::string>();
    h.google = [nonceSeen](app::GoogleDesktopSignIn::NonceSource nonce) {
      return fakeGoogleFlow(std::move(nonce), nullptr, nonceSeen);
    };
    h.server.on("GET", "/api/v1/auth/google/nonce", LoopbackReply::json(200, R"({"nonce":"n-1"})"));
    h.server.on("POST", "/api/v1/auth/google", LoopbackReply::json(row.status, row.body));
    h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
    EXPECT_EQ(outcomeText(h.run(h.controller()->googleSignIn())), row.expected);
    // The nonce the flow received is the server's own, which ties the later token to this sign-in.
    EXPECT_EQ(*nonceSeen, "n-1");
    const auto* post = findRequest(h.server, "POST", "/api/v1/auth/google");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->body, R"({"googleIdToken":"google-id-token"})");
    EXPECT_EQ(h.state().status, row.status_after);
  }
}

// The first harness gives a readable status and date, the second gives neither, and both must
// still count as an access request.
TEST(AuthControllerGoogle, ADeclinedAccessRequestCarriesItsStatusAndDate) {
  AuthHarness h;
  auto nonceSeen = std::make_shared<std::string>();
  h.google = [nonceSeen](app::GoogleDesktopSignIn::NonceSource nonce) {
    return fakeGoogleFlow(std::move(nonce), nullptr, nonceSeen);
  };
  h.server.on("GET", "/api/v1/auth/google/nonce", LoopbackReply::json(200, R"({"nonce":"n-1"})"));
  h.server.on(
      "POST", "/api/v1/auth/google",
      LoopbackReply::json(403, R"({"accessRequested":true,"status":"rejected","retryAfter":"2031-02-03T04:05:06Z"})"));
  LoginOutcome outcome = h.run(h.controller()->googleSignIn());
  EXPECT_TRUE(outcome.accessRequested);
  EXPECT_EQ(outcome.accessStatus, "rejected");
  ASSERT_TRUE(outcome.retryAfter.has_value());
  // Put into UTC before it is written out, so that the result does not depend on the time zone of
  // the machine.
  EXPECT_EQ(outcome.retryAfter->to_utc().format_iso8601(), "2031-02-03T04:05:06Z");
  // A declined request is something the screen explains by itself, so no error may stand beside
  // it.
  EXPECT_FALSE(outcome.error.has_value());

  AuthHarness unreadable;
  // Copies the first harness's flow, which also shares its nonce variable; this part does not look
  // at that variable.
  unreadable.google = h.google;
  unreadable.server.on("GET", "/api/v1/auth/google/nonce", LoopbackReply::json(200, R"({"nonce":"n-1"})"));
  // The status is a number and the date is no date. Each is dropped on its own, and the request is
  // still recognised.
  unreadable.server.on("POST", "/api/v1/auth/google",
                       LoopbackReply::json(403, R"({"accessRequested":true,"status":3,"retryAfter":"later"})"));
  LoginOutcome second = unreadable.run(unreadable.controller()->googleSignIn());
  EXPECT_TRUE(second.accessRequested);
  EXPECT_FALSE(second.accessStatus.has_value());
  EXPECT_FALSE(second.retryAfter.has_value());
}

// A fault of the program in the second factor or in the step after Google's answer is a
// failed sign-in too, with one log line each, and never "offline".
TEST(AuthControllerSessionFailure, AProgrammingErrorInTheLaterStepsIsAFailedSignInNotOffline) {
  const std::string failed = app::tr("authErrSignInFailed", "ar");
  // Makes sure that the two texts differ, since otherwise the checks below could not tell a failed
  // sign-in from a missing network.
  ASSERT_NE(failed, app::tr("authErrOffline", "ar"));

  AuthHarness mfa;
  mfa.container().read(app::apiProvider)->client().addRequestInterceptor(brokenPostInterceptor);
  {
    // Each part has its own capture in its own block, so the lines of one cannot be counted for
    // the other.
    testsupport::LogCapture log;
    EXPECT_EQ(mfa.run(mfa.controller()->completeMfa("ch-1", "123456")), failed);
    EXPECT_EQ(log.startingWith("auth: "),
              std::vector<std::string>{"auth: the second factor failed: interceptor invariant broken"});
  }

  AuthHarness google;
  auto nonceSeen = std::make_shared<std::string>();
  google.google = [nonceSeen](app::GoogleDesktopSignIn::NonceSource nonce) {
    return fakeGoogleFlow(std::move(nonce), nullptr, nonceSeen);
  };
  google.server.on("GET", "/api/v1/auth/google/nonce", LoopbackReply::json(200, R"({"nonce":"n-1"})"));
  // The fault strikes POST requests only: the nonce is fetched as usual, the flow gives its token,
  // and only handing the token over fails.
  google.container().read(app::apiProvider)->client().addRequestInterceptor(brokenPostInterceptor);
  {
    testsupport::LogCapture log;
    EXPECT_EQ(outcomeText(google.run(google.controller()->googleSignIn())),
              "not-success key=authErrSignInFailed error=Sign-in failed. Try again.");
    EXPECT_EQ(*nonceSeen, "n-1") << "the hand-off itself went through";
    // The same line as for a password, as opposed to the second factor above, which names its own
    // step.
    EXPECT_EQ(log.startingWith("auth: "),
              std::vector<std::string>{"auth: sign-in failed: interceptor invariant broken"});
  }
  EXPECT_EQ(google.state(), AuthState::initial());
}

// Without a client id in the build, the real flow reports Google sign-in as unavailable
// before it asks the server for anything.
TEST(AuthControllerGoogle, ABuildWithoutClientIdHasNoGoogleSignIn) {
  // The outcome depends on how the program was built, so with a client id there is nothing to
  // check here.
  if (!app::GoogleSignInOptions::ofThisBuild().clientId.empty()) GTEST_SKIP() << "this build has a Google client id";
  // No flow is put in its place, so this runs the real one.
  AuthHarness h;
  EXPECT_EQ(h.run(h.controller()->googleSignIn()).errorKey, "authErrGoogleUnavailable");
  EXPECT_TRUE(h.server.requests().empty());
}
