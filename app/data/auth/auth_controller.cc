/*
 * Runs the session's life: start, sign-in, second factor and sign-out, each ending in a new
 * AuthState or an outcome for the caller. Password, Google, enrolment and adopted answers meet in
 * applySession, which tells an enrolment, a challenge and a token pair apart; completeMfa takes
 * its token pair straight to adoptTokens. That method stores the tokens before it reads "me" and
 * publishes the state last. The saved offline identity links the runs: a good "me" answer writes
 * it, and restore falls back on it when the server gives no verdict.
 */
#include "data/auth/auth_controller.h"

#include <async/spawn.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include "base/api/answer_json.h"
#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/time/iso_date_time.h"
#include "data/auth/google/google_desktop_auth_exception.h"
#include "data/auth/session_failure.h"
#include "data/me/me_data.h"
#include "json/json_members.h"

namespace app {

namespace {

// English on purpose of its one use: completeMfaEnrollment gives it back when an outcome is no
// success and carries no error text.
constexpr const char* kUnexpectedAnswer = "Unexpected server response. Try again.";
constexpr const char* kLogPrefix = "auth: ";

// An answer's body as JSON; a body that is not JSON reads as null, which no rule accepts.
fw::Json answerOf(const fw::HttpResponse& response) { return answerJsonOrNull(response); }

// Makes an empty text count as absent, so that callers test tokens, ids and messages for one
// condition only.
std::optional<std::string> nonEmpty(std::optional<std::string> text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// Points into `answer`, so the result is valid only while that JSON lives unchanged. Null when the
// answer is no object or its "user" is missing or not an object.
const fw::Json* userOf(const fw::Json& answer) {
  if (!answer.is_object()) return nullptr;
  auto it = answer.find("user");
  return it != answer.end() && it->is_object() ? &*it : nullptr;
}

// The signed-in state of a "me" answer: e-mail and id when non-empty, the language when
// the server gave one as text.
AuthState stateFromMe(const fw::Json& answer) {
  const fw::Json* user = userOf(answer);
  // An answer without a user object still means signed in, since the request itself succeeded;
  // only the details are left out.
  if (!user) return AuthState::signedIn(std::nullopt, std::nullopt, std::nullopt);
  return AuthState::signedIn(nonEmpty(fw::json::optionalText(*user, "email")),
                             fw::json::optionalString(*user, "preferredLanguage"),
                             nonEmpty(fw::json::optionalText(*user, "id")));
}

// A device with a refresh token starts signed in when the server cannot say otherwise;
// the saved identity only adds the details.
AuthState stateFromIdentity(const std::optional<std::string>& identity) {
  if (!identity || identity->empty()) return AuthState::signedIn(std::nullopt, std::nullopt, std::nullopt);
  // With exceptions switched off, a damaged text parses to a discarded value, which is no object
  // and so falls into the next line's case instead of throwing.
  fw::Json decoded = fw::Json::parse(*identity, nullptr, false);
  if (!decoded.is_object()) return AuthState::signedIn(std::nullopt, std::nullopt, std::nullopt);
  MeData me = MeData::fromJson(decoded);
  const fw::Json* user = userOf(decoded);
  return AuthState::signedIn(
      nonEmpty(me.email), user ? fw::json::optionalString(*user, "preferredLanguage") : std::nullopt, nonEmpty(me.id));
}

bool isRefusal(const std::exception_ptr& failure) {
  // Only an HTTP failure of these two kinds counts as the server's verdict on the session. A
  // timeout, a server error or a local fault must not, because restore erases the stored session
  // on a refusal.
  const ClassifiedFailure read = classifyFailure(failure);
  return read.source == FailureSource::httpClient &&
         (read.is(FailureKind::unauthorized) || read.is(FailureKind::forbidden));
}

// A declined or pending Google account: 403 with {"accessRequested": true, ...}.
std::optional<LoginOutcome> accessRequestOf(const fw::HttpException& failure) {
  if (failure.statusCode() != 403) return std::nullopt;
  const fw::Json body = failureBody(failure);
  if (!body.is_object()) return std::nullopt;
  auto requested = body.find("accessRequested");
  // The type is tested before get<bool>(), which throws on other types. A 403 with
  // "accessRequested" as the text "true" is therefore an ordinary failure, which googleSignIn
  // hands to sessionFailure.
  if (requested == body.end() || !requested->is_boolean() || !requested->get<bool>()) return std::nullopt;
  LoginOutcome outcome;
  outcome.accessRequested = true;
  outcome.accessStatus = fw::json::optionalString(body, "status");
  if (auto retryAfter = fw::json::optionalString(body, "retryAfter"))
    outcome.retryAfter = parseIsoDateTime(*retryAfter);
  return outcome;
}

// A sign-in step that failed outside the HTTP client: a fault of the program, a secret
// store that refused the tokens. Only a connection failure reads as "offline"; this is a
// failed sign-in.
LoginOutcome localLoginFailure(const std::exception_ptr& failure) {
  logUnlessCancelled(kLogPrefix, "sign-in failed", failure);
  return LoginOutcome::failed("authErrSignInFailed");
}

// Call it only inside a catch handler: it logs the exception being handled, and outside a handler
// there is none.
void logFailure(std::string_view what) { logUnlessCancelled(kLogPrefix, what, std::current_exception()); }

// Takes the forgetter by value because the spawned task can outlive the controller; the coroutine
// frame then owns its copy. With a reference, the call could reach a destroyed member.
fw::Task<void> forgetQuietly(AuthController::SnapshotForgetter forget) {
  try {
    co_await forget();
  } catch (...) {
    logFailure("the permission snapshots could not be forgotten");
  }
}

}  // namespace

AuthController::AuthController(SessionStorage storage, std::shared_ptr<KavriApi> api, Translator translator,
                               GoogleIdTokenSource googleIdToken, SnapshotForgetter forgetSnapshots)
    : fw::StateNotifier<AuthState>(AuthState::initial()),
      storage_(std::move(storage)),
      api_(std::move(api)),
      translate_(std::move(translator)),
      googleIdToken_(std::move(googleIdToken)),
      forgetSnapshots_(std::move(forgetSnapshots)) {}

void AuthController::set(AuthState next) {
  // An operation may resume after the controller was disposed, so the check belongs here, at the
  // one place that publishes a state, and not in each caller.
  if (mounted()) setState(std::move(next));
}

// Ends in one of three ways: signed out without a usable refresh token or after a refusal, signed
// in from the "me" answer, or signed in from the saved identity after any other failure.
fw::Task<void> AuthController::restore() {
  // Looks unused but must stay: the coroutine frame holds this reference, which keeps the members
  // valid across each co_await. The other operations do the same.
  auto self = shared_from_this();
  std::optional<std::string> refresh;
  try {
    refresh = co_await storage_.readRefresh();
  } catch (...) {
    logFailure("the saved session could not be read");
    // A store that cannot be read is treated like one without a token: the start ends signed out,
    // and nothing is erased.
    refresh.reset();
  }
  if (!refresh || refresh->empty()) {
    set(AuthState::signedOut());
    co_return;
  }
  // Read before the request, so that the identity of the last good start is the fallback.
  const std::optional<std::string> identity = co_await readIdentity();

  // The failure is carried out of the handler because C++ forbids co_await inside a catch block,
  // and the refusal branch has to await clearSession.
  std::exception_ptr failure;
  try {
    auto response = co_await api_->me(ownCancellable());
    fw::Json answer = response.json();
    if (answer.is_null()) answer = fw::Json::object();
    // A failed save is logged in there and does not throw, so it cannot turn a good answer into
    // the fallback below.
    co_await rememberIdentity(answer);
    set(stateFromMe(answer));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (isRefusal(failure)) {
    co_await clearSession();
    set(AuthState::signedOut());
    co_return;
  }
  logUnlessCancelled(kLogPrefix, "the session could not be checked; the saved identity stands in", failure);
  set(stateFromIdentity(identity));
}

fw::Task<LoginOutcome> AuthController::login(std::string email, std::string password, fw::Cancellable cancellable) {
  auto self = shared_from_this();
  try {
    // The e-mail is copied, not moved, because applySession needs it afterwards. The cancellable
    // goes to the request alone, so a later cancellation does not interrupt the storing of the
    // tokens.
    auto response = co_await api_->login(email, std::move(password), std::move(cancellable));
    co_return co_await applySession(answerOf(response), email);
  } catch (const fw::CancelledError&) {
    // Caught first, so that a cancelled step is not reported to the user as a failed sign-in by
    // the handlers below.
    throw;
  } catch (const fw::HttpException& e) {
    co_return sessionFailure(e, "authErrWrongPassword");
  } catch (...) {
    co_return localLoginFailure(std::current_exception());
  }
}

// Works in two stages with separate handlers, because the same exception means different things in
// them: first the ID token is obtained from Google, with a nonce from the server, then the server
// exchanges it for a session.
fw::Task<LoginOutcome> AuthController::googleSignIn(fw::Cancellable cancellable) {
  auto self = shared_from_this();
  std::string idToken;
  try {
    std::shared_ptr<KavriApi> api = api_;
    // The nonce source captures the API and the cancellable by copy: it does not depend on the
    // controller, and the cancellable is still needed for the exchange below.
    auto signingIn = googleIdToken_([api, cancellable] { return api->googleNonce(cancellable); });
    idToken = co_await signingIn;
  } catch (const fw::CancelledError&) {
    throw;
  } catch (const GoogleDesktopAuthException& e) {
    LoginOutcome outcome = LoginOutcome::failed("authErrGoogleFailed");
    // Set after the outcome is built, so the exception's own message is the error text that the
    // caller gets.
    outcome.error = e.message();
    co_return outcome;
  } catch (const fw::HttpException& e) {
    co_return sessionFailure(e, "authErrGoogleFailed");
  } catch (...) {
    logFailure("Google sign-in could not start");
    co_return LoginOutcome::failed("authErrGoogleUnavailable");
  }
  try {
    auto response = co_await api_->googleWebLogin(std::move(idToken), std::move(cancellable));
    co_return co_await applySession(answerOf(response), std::nullopt);
  } catch (const fw::CancelledError&) {
    throw;
  } catch (const fw::HttpException& e) {
    // A pending or declined account also arrives as an HTTP failure, so it has to be recognised
    // before sessionFailure reads it as a plain error.
    if (auto requested = accessRequestOf(e)) co_return *requested;
    co_return sessionFailure(e, "authErrNoGoogleAccount");
  } catch (...) {
    co_return localLoginFailure(std::current_exception());
  }
}

// Takes the challenge token that applySession put in a LoginOutcome. The answer must hold both
// tokens here; it is not checked for a further challenge or an enrolment.
fw::Task<std::optional<std::string>> AuthController::completeMfa(std::string challengeToken, std::string code,
                                                                 fw::Cancellable cancellable) {
  auto self = shared_from_this();
  std::exception_ptr failure;
  try {
    auto response = co_await api_->mfaChallenge(std::move(challengeToken), std::move(code), std::move(cancellable));
    const fw::Json answer = answerOf(response);
    auto access = nonEmpty(fw::json::optionalString(answer, "accessToken"));
    auto refresh = nonEmpty(fw::json::optionalString(answer, "refreshToken"));
    if (!access || !refresh) co_return translate_("authErrUnexpected");
    co_await adoptTokens(std::move(*access), std::move(*refresh), std::nullopt);
    co_return std::nullopt;
  } catch (...) {
    failure = std::current_exception();
  }
  // A cancellation goes on to the caller as an exception; everything else, a failure to store the
  // tokens included, becomes a text.
  if (fw::isCancellation(failure)) std::rethrow_exception(failure);
  co_return mfaFailureText(failure);
}

std::optional<std::string> AuthController::mfaFailureText(const std::exception_ptr& failure) const {
  const ClassifiedFailure read = classifyFailure(failure);
  // Failures from outside the HTTP client, such as a refusing secret store, have no status to
  // interpret and get the general text.
  if (read.source != FailureSource::httpClient) {
    logUnlessCancelled(kLogPrefix, "the second factor failed", failure);
    return translate_("authErrSignInFailed");
  }
  if (read.is(FailureKind::offline)) return translate_("authErrOffline");
  if (read.is(FailureKind::unauthorized)) return translate_("authErrBadCode");
  if (read.is(FailureKind::rateLimited)) return translate_("authErrTooMany");
  // For these two statuses the server's own message is preferred. A 503 with the message "Back
  // soon" shows that text, a 503 without one gives "authErrServer", and so does a 500 even when it
  // has a message.
  if (read.status == 403 || read.status == 503) {
    if (auto message = nonEmpty(fw::json::optionalString(read.body, "message"))) return message;
  }
  return translate_("authErrServer");
}

fw::Task<MfaEnrollmentSetup> AuthController::startMfaEnrollment(std::string enrollmentToken,
                                                                fw::Cancellable cancellable) {
  auto self = shared_from_this();
  fw::Json body = fw::Json::object();
  body["enrollmentToken"] = std::move(enrollmentToken);
  auto response = co_await post("/auth/mfa/enroll/start", std::move(body), std::move(cancellable));
  // An answer that is not JSON becomes null before it gets here, so it ends in the same StateError
  // as one with missing fields.
  auto setup = MfaEnrollmentSetup::tryParse(answerOf(response));
  if (!setup) throw StateError("bad enroll/start response");
  co_return *setup;
}

fw::Task<std::optional<std::string>> AuthController::completeMfaEnrollment(std::string code,
                                                                           std::string enrollmentToken,
                                                                           fw::Cancellable cancellable) {
  auto self = shared_from_this();
  fw::Json body = fw::Json::object();
  body["enrollmentToken"] = std::move(enrollmentToken);
  body["code"] = std::move(code);
  auto response = co_await post("/auth/mfa/enroll/complete", std::move(body), std::move(cancellable));
  // The completed enrolment answers like a sign-in, so the tokens are stored and the state is set
  // in this call; the caller needs no further step.
  LoginOutcome outcome = co_await applySession(answerOf(response), std::nullopt);
  if (outcome.isSuccess()) co_return std::nullopt;
  co_return outcome.error.value_or(kUnexpectedAnswer);
}

fw::Task<void> AuthController::cancelMfaEnrollment(std::string enrollmentToken, fw::Cancellable cancellable) {
  auto self = shared_from_this();
  fw::Json body = fw::Json::object();
  body["enrollmentToken"] = std::move(enrollmentToken);
  try {
    // Best effort: every failure of the request, a cancellation too, stops in the handler, so the
    // caller can leave the enrolment without handling errors.
    co_await post("/auth/mfa/enroll/cancel", std::move(body), std::move(cancellable));
  } catch (...) {
    logFailure("the enrolment could not be cancelled");
  }
}

fw::Task<LoginOutcome> AuthController::adoptSignInAnswer(fw::Json answer) {
  auto self = shared_from_this();
  co_return co_await applySession(std::move(answer), std::nullopt);
}

// The order matters: the refresh token is read first, because forceLogout clears the store, and
// the local sign-out comes last and outside the try, so it happens whether or not the server could
// be told.
fw::Task<void> AuthController::logout() {
  auto self = shared_from_this();
  std::optional<std::string> refresh;
  try {
    refresh = co_await storage_.readRefresh();
  } catch (...) {
    logFailure("the saved session could not be read");
    refresh.reset();
  }
  // A push token would join the body here; this desktop build registers none.
  fw::Json body = fw::Json::object();
  // Without a stored token the request still goes out, with an empty object as its body.
  if (refresh && !refresh->empty()) body["refreshToken"] = *refresh;
  try {
    co_await post("/auth/logout", std::move(body), ownCancellable());
  } catch (...) {
    logFailure("the server was not told of the sign-out");
  }
  co_await forceLogout();
}

fw::Task<void> AuthController::forceLogout() {
  auto self = shared_from_this();
  // Dropping the device's push registration would come first; there is none on the desktop.
  co_await clearSession();
  set(AuthState::signedOut());
  // Started last and not awaited, so that slow or failing deletions do not delay the signed-out
  // state.
  startForgettingSnapshots();
}

// Tests the answer in a fixed order: enrolment, challenge, tokens. The first two store nothing and
// leave the state alone; they only hand the caller the token for the next step.
fw::Task<LoginOutcome> AuthController::applySession(fw::Json answer, std::optional<std::string> typedEmail) {
  if (auto enrollment = MfaEnrollmentRequired::tryParse(answer)) {
    LoginOutcome outcome;
    outcome.enrollment = std::move(enrollment);
    co_return outcome;
  }
  // Each test protects the next: operator[] throws on a non-object and would insert a missing key,
  // and get<bool>() throws on another type. A false or non-boolean "mfaRequired" goes on to the
  // tokens.
  if (answer.is_object() && answer.contains("mfaRequired") && answer["mfaRequired"].is_boolean() &&
      answer["mfaRequired"].get<bool>()) {
    auto challenge = nonEmpty(fw::json::optionalString(answer, "challengeToken"));
    if (!challenge) co_return LoginOutcome::failed("authErrNoChallenge");
    LoginOutcome outcome;
    outcome.challengeToken = std::move(challenge);
    co_return outcome;
  }
  auto access = nonEmpty(fw::json::optionalString(answer, "accessToken"));
  auto refresh = nonEmpty(fw::json::optionalString(answer, "refreshToken"));
  // Half a pair is refused before anything is stored: with "accessToken" as "a" and "refreshToken"
  // empty, the step fails and the saved session stays as it was.
  if (!access || !refresh) co_return LoginOutcome::failed("authErrUnexpected");
  co_await adoptTokens(std::move(*access), std::move(*refresh), std::move(typedEmail));
  co_return LoginOutcome::success();
}

// A failure to save the tokens fails the step; a failing GET /me only leaves the details
// of the new state out.
fw::Task<void> AuthController::adoptTokens(std::string access, std::string refresh,
                                           std::optional<std::string> typedEmail) {
  // Comes first so that, if the "me" request below fails, a later offline start does not show an
  // earlier user's identity beside the new tokens.
  co_await clearIdentity();
  co_await storage_.saveSession(std::move(access), std::move(refresh));
  AuthState next = AuthState::signedIn(std::move(typedEmail), std::nullopt, std::nullopt);
  const auto me = co_await fetchMe();
  if (me) {
    AuthState fromMe = stateFromMe(*me);
    // The typed e-mail gives way only to one from the server; if "me" has none, it stays. The id
    // and the language have no other source than "me".
    if (fromMe.email) next.email = fromMe.email;
    next.userId = fromMe.userId;
    next.preferredLanguage = fromMe.preferredLanguage;
  }
  set(std::move(next));
}

// None means that the request failed; a null answer becomes an empty object, so the caller can
// tell the two apart.
fw::Task<std::optional<fw::Json>> AuthController::fetchMe() {
  std::optional<fw::Json> answer;
  try {
    // Uses the controller's own cancellable, not the step's: by now the server has accepted the
    // sign-in, and a caller that leaves must not cut its adoption short.
    auto response = co_await api_->me(ownCancellable());
    answer = response.json();
    if (answer->is_null()) answer = fw::Json::object();
  } catch (...) {
    logFailure("the signed-in user could not be read");
    co_return std::nullopt;
  }
  co_await rememberIdentity(*answer);
  co_return answer;
}

// Kept only for a user with an id, so that the offline start always has one to show.
fw::Task<void> AuthController::rememberIdentity(fw::Json answer) {
  const fw::Json* user = userOf(answer);
  // Returns without touching the store, so an identity saved earlier remains.
  if (!user || fw::json::text(*user, "id").empty()) co_return;
  try {
    // The whole answer is kept, because stateFromIdentity looks for the "user" object again.
    // dump() throws on invalid UTF-8, so it belongs inside the try as well.
    co_await storage_.saveOfflineIdentity(answer.dump());
  } catch (...) {
    logFailure("the offline identity could not be saved");
  }
}

fw::Task<std::optional<std::string>> AuthController::readIdentity() {
  try {
    co_return co_await storage_.readOfflineIdentity();
  } catch (...) {
    logFailure("the offline identity could not be read");
    // No identity is not a signed-out session: restore then signs in without details if the server
    // cannot be reached.
    co_return std::nullopt;
  }
}

fw::Task<void> AuthController::clearSession() {
  try {
    co_await storage_.clear();
  } catch (...) {
    // Stops here so that the callers go on to publish the signed-out state even when the store
    // fails.
    logFailure("the session could not be cleared");
  }
}

fw::Task<void> AuthController::clearIdentity() {
  try {
    co_await storage_.clearOfflineIdentity();
  } catch (...) {
    logFailure("the offline identity could not be cleared");
  }
}

fw::Task<fw::HttpResponse> AuthController::post(std::string path, fw::Json body, fw::Cancellable cancellable) {
  // Goes through the API's shared client, so these requests pass through whatever is installed on
  // it. Failures are left to the caller, since some steps report them and others only log them.
  co_return co_await api_->client().fetch(
      fw::HttpRequest::post(std::move(path), fw::HttpBody::json(body)).withCancellable(std::move(cancellable)));
}

void AuthController::startForgettingSnapshots() {
  // Calling an empty std::function would throw, so a controller built without a forgetter skips
  // the step.
  if (forgetSnapshots_) fw::spawn(forgetQuietly(forgetSnapshots_), "auth: forgetting permission snapshots: ");
}

}  // namespace app
