/*
 * Sends the application's REST calls through one fw::HttpClient whose two interceptors carry the
 * session. authorize puts the stored access token on a request before it goes out; onError takes a
 * 401, waits for the shared refresh and sends the request once more. New tokens travel through the
 * storage: doRefresh saves them and onError reads them back. Coroutines here take a lifetime token
 * before they first suspend and test it after a wait, since the client can be destroyed in
 * between.
 */
#include "base/api/kavri_api.h"

#include <async/cancelled_error.h>
#include <async/spawn.h>
#include <json/json_members.h>
#include <http/http_exception.h>
#include <log/debug_log.h>
#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/build/build_settings.h"
#include "base/profile/client_app.h"

namespace app {

namespace {

using namespace std::chrono_literals;

// Compared with the request's path, without the base URL. It covers the login as well as the
// refresh, so a 401 for a wrong password is an answer for the caller and starts no refresh.
constexpr const char* kAuthPrefix = "/auth/";
constexpr const char* kLogPrefix = "api client: ";

void setBearer(fw::HttpRequest& request, const std::optional<std::string>& token) {
  if (token && !token->empty()) request.headers.set("Authorization", "Bearer " + *token);
}

// Belongs right after a co_await and before the next use of a member: the token must have been
// taken before the wait, while the client surely existed.
void ensureAlive(const fw::LifetimeToken& alive) {
  if (!alive) throw fw::CancelledError();
}

// A failure without a status, where no answer came, matches none of the statuses.
bool isStatus(const fw::HttpException& e, std::initializer_list<int> statuses) {
  auto status = e.statusCode();
  if (!status) return false;
  for (int s : statuses)
    if (*status == s) return true;
  return false;
}

// What a failed refresh means for the session.
enum class RefreshOutcome { refreshed, refused, failed };

// A missing refresh token or an answer without usable tokens arrives as StateError and counts as
// refused. Otherwise only an unauthorized or forbidden read from the HTTP client's own failure
// does; the same kind from another source, or a dropped connection, is `failed` and keeps the
// stored session.
RefreshOutcome classifyRefreshFailure(const std::exception_ptr& failure) {
  if (failureAs<StateError>(failure)) return RefreshOutcome::refused;
  const ClassifiedFailure read = classifyFailure(failure);
  const bool refused = read.is(FailureKind::unauthorized) || read.is(FailureKind::forbidden);
  return read.source == FailureSource::httpClient && refused ? RefreshOutcome::refused : RefreshOutcome::failed;
}

// How every request through the client ends once it is cancelled, or once the client is gone.
fw::Task<std::optional<fw::HttpResponse>> endCancelled() {
  // The co_return below is never reached, but it makes this function a coroutine, so the error
  // comes out of the awaited task and not out of the call itself.
  throw fw::CancelledError();
  co_return std::nullopt;
}

// Every request that waits for the refresh shares its failure: it leaves its line here,
// once.
fw::Task<void> runRefresh(std::function<fw::Task<void>()> refresh, std::function<void()> settled,
                          fw::Completer<void> done) {
  std::exception_ptr failure;
  try {
    co_await refresh();
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the session could not be refreshed", failure);
  }
  // The slot must be empty before the waiters hear the outcome; a waiter resumed first could meet
  // another 401 and join the refresh that has just ended.
  settled();
  if (failure)
    done.fail(failure);
  else
    done.complete();
}

}  // namespace

std::string KavriApi::buildApiBaseUrl() { return buildSettings().apiBaseUrl; }

fw::BaseOptions KavriApi::defaultOptions(std::string apiBaseUrl) {
  return defaultOptions(ApiAddresses(std::move(apiBaseUrl)));
}

fw::BaseOptions KavriApi::defaultOptions(const ApiAddresses& addresses) {
  fw::BaseOptions options;
  options.baseUrl = addresses.apiBase();
  options.connectTimeout = 10s;
  options.receiveTimeout = 15s;
  options.headers = {{"Content-Type", "application/json"},
                     {"X-Client-App", wireName(buildProfile())},
                     {"X-Client-Platform", "desktop"}};
  return options;
}

KavriApi::KavriApi(SessionStorage storage, fw::BaseOptions options)
    : storage_(std::move(storage)), client_(std::make_unique<fw::HttpClient>(std::move(options))) {
  // Neither interceptor lambda is a coroutine: each returns the task of a function that owns its
  // arguments by value, so nothing suspended refers to a lambda's captures.
  client_->addRequestInterceptor([this](fw::HttpRequest request) { return authorize(std::move(request)); });
  client_->addErrorInterceptor([this, alive = lifetime_.token()](fw::HttpException error, fw::HttpRequest request) {
    // The token is tested first because onError may only be called on a living client. Cancelled
    // requests leave here too, so they cannot trigger a refresh.
    if (!alive || error.kind() == fw::HttpErrorKind::cancelled) return endCancelled();
    return onError(std::move(error), std::move(request));
  });
}

// Runs while the members still exist, so the error interceptor can recognise these requests by
// their cancelled kind. lifetime_ is declared last and therefore destroyed first, which ends the
// tokens before client_ goes.
KavriApi::~KavriApi() { client_->cancelAll(); }

fw::Task<fw::HttpRequest> KavriApi::authorize(fw::HttpRequest request) {
  auto alive = lifetime_.token();
  auto token = co_await storage_.readAccess();
  ensureAlive(alive);
  setBearer(request, token);
  co_return request;
}

fw::Task<std::optional<fw::HttpResponse>> KavriApi::onError(fw::HttpException error, fw::HttpRequest request) {
  auto alive = lifetime_.token();
  if (!isStatus(error, {401})) co_return std::nullopt;
  // The refresh request passes through this interceptor as well. Without this test its own 401
  // would wait for the refresh it is part of, which could then never settle.
  if (request.path.starts_with(kAuthPrefix)) co_return std::nullopt;
  if (request.flag(kRetriedMarker)) co_return std::nullopt;

  std::exception_ptr refreshFailure;
  try {
    co_await refreshOnce(request.cancellable);
  } catch (...) {
    // The failure is kept for later because C++ allows no co_await inside a catch handler, and
    // signedOut has to be awaited.
    refreshFailure = std::current_exception();
  }
  ensureAlive(alive);
  // A cancelled wait also lands in refreshFailure. Testing the request here ends it as cancelled,
  // where the branch below would let the 401 go on.
  fw::throwIfCancelled(request.cancellable);
  if (refreshFailure) {
    if (classifyRefreshFailure(refreshFailure) == RefreshOutcome::refused) co_await signedOut();
    co_return std::nullopt;  // the first attempt's 401 goes on
  }

  // Must be set before the fetch: the retry comes back through onError if it fails, and the marker
  // stops a second 401 from starting another refresh.
  request.setFlag(kRetriedMarker, true);
  setBearer(request, co_await storage_.readAccess());
  ensureAlive(alive);

  std::optional<fw::HttpException> retryFailure;
  try {
    co_return co_await client_->fetch(request);
  } catch (const fw::HttpException& e) {
    retryFailure = e;
  } catch (const fw::CancelledError&) {
    // Without this clause the catch-all below would swallow the cancellation and the caller would
    // see the old 401.
    throw;
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the retry after the refresh failed", std::current_exception());
    co_return std::nullopt;  // the first attempt's failure goes on
  }
  ensureAlive(alive);
  // A 401 for the renewed token ends the session. Another HTTP failure, such as a 500, leaves it
  // alone; either way the caller gets the retry's failure in place of the first one.
  if (isStatus(*retryFailure, {401})) co_await signedOut();
  throw *retryFailure;
}

// Single flight: every request that needs a refresh while one runs shares it and its
// outcome; the slot empties when it settles, so a later 401 starts a new one. A waiter
// whose request is cancelled stops waiting; the refresh goes on for the others.
fw::Task<void> KavriApi::refreshOnce(fw::Cancellable cancellable) {
  if (!refreshInFlight_) {
    // No co_await lies between the test and this line, so two requests cannot both find the slot
    // empty and start a refresh each.
    refreshInFlight_.emplace();
    auto alive = lifetime_.token();
    // The refresh runs on its own, so that a waiter that goes away never strands the others.
    fw::spawn(runRefresh([this] { return doRefresh(); },
                         [this, alive] {
                           // The refresh can outlive the client, and the slot is a member.
                           if (alive) refreshInFlight_.reset();
                         },
                         *refreshInFlight_),
              "api refresh: ");
  }
  // A copy of its own, because the slot may be emptied while this request still waits.
  fw::Completer<void> waiting = *refreshInFlight_;
  co_await waiting.wait(std::move(cancellable));
}

fw::Task<void> KavriApi::doRefresh() {
  auto alive = lifetime_.token();
  auto refresh = co_await storage_.readRefresh();
  ensureAlive(alive);
  if (!refresh || refresh->empty()) throw StateError("no refresh token");

  fw::HttpRequest request;
  request.method = "POST";
  request.path = "/auth/refresh";
  fw::Json body = fw::Json::object();
  body["refreshToken"] = *refresh;
  request.body = fw::HttpBody::json(body);
  auto response = co_await client_->fetch(std::move(request));
  ensureAlive(alive);

  fw::Json answer = response.json();
  // An answer that is no object is read as one without tokens and ends in the StateError below.
  if (!answer.is_object()) answer = fw::Json::object();
  // A token of another type is a format error, which leaves the session alone.
  auto access = fw::json::nullableString(answer, "accessToken");
  auto next = fw::json::nullableString(answer, "refreshToken");
  // Both tokens are required before anything is saved, so a half-filled answer never replaces the
  // stored pair.
  if (!access || access->empty() || !next || next->empty()) throw StateError("bad refresh response");
  co_await storage_.saveSession(*access, *next);
}

// Failures of either step are logged and not passed on, so that the request's own failure still
// reaches its caller, and a failed clear does not keep the handler from running.
fw::Task<void> KavriApi::signedOut() {
  try {
    co_await storage_.clear();
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the revoked session could not be cleared: ") + e.what());
  }
  if (!sessionRevoked_) co_return;
  // The copy keeps the running handler alive if onSessionRevoked replaces it during the wait.
  auto handler = sessionRevoked_;
  try {
    co_await handler();
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the sign-out of a revoked session failed: ") + e.what());
  }
}

fw::Task<fw::HttpResponse> KavriApi::postJson(std::string path, fw::Json body, fw::Cancellable cancellable) {
  fw::HttpRequest request;
  request.method = "POST";
  request.path = std::move(path);
  request.body = fw::HttpBody::json(body);
  request.cancellable = std::move(cancellable);
  co_return co_await client_->fetch(std::move(request));
}

fw::Task<fw::HttpResponse> KavriApi::me(fw::Cancellable cancellable) {
  fw::HttpRequest request;
  request.path = "/me";
  request.cancellable = std::move(cancellable);
  co_return co_await client_->fetch(std::move(request));
}

// Not a coroutine itself: the body is built during the call and handed by value to postJson, whose
// task owns it.
fw::Task<fw::HttpResponse> KavriApi::login(std::string email, std::string password, fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["email"] = std::move(email);
  body["password"] = std::move(password);
  return postJson("/auth/login", std::move(body), std::move(cancellable));
}

fw::Task<fw::HttpResponse> KavriApi::googleWebLogin(std::string idToken, fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["googleIdToken"] = std::move(idToken);
  return postJson("/auth/google", std::move(body), std::move(cancellable));
}

fw::Task<std::string> KavriApi::googleNonce(fw::Cancellable cancellable) {
  fw::HttpRequest request;
  request.path = "/auth/google/nonce";
  request.cancellable = std::move(cancellable);
  auto response = co_await client_->fetch(std::move(request));
  auto nonce = fw::json::optionalString(response.json(), "nonce");
  // A missing and an empty nonce both end here, so a caller never gets an empty string.
  if (!nonce || nonce->empty()) throw StateError("bad nonce response");
  co_return *nonce;
}

fw::Task<fw::HttpResponse> KavriApi::mfaChallenge(std::string challengeToken, std::string code,
                                                  fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["challengeToken"] = std::move(challengeToken);
  body["code"] = std::move(code);
  return postJson("/auth/mfa/challenge", std::move(body), std::move(cancellable));
}

}  // namespace app
