/*
 * Runs the API client against a loopback HTTP server and a fake secret store, mainly to pin what
 * happens when an access token has expired. A 401 leads to one refresh with the stored refresh
 * token and then to one retry; how these end decides whether the session is kept, or cleared with
 * a call to the sign-out handler. A test scripts the server's replies first, then drives requests
 * with runSync or spawn, and last reads the recorded requests, the stored values and the sign-out
 * count. Later tests cover cancellation and the way HTTP failures become ApiFailure values.
 */
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <support/fake_secret_store.h>
#include <support/log_capture.h>
#include <support/loopback_server.h>

#include "base/api/api_failure.h"
#include "base/api/kavri_api.h"

using namespace std::chrono_literals;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

namespace {

class KavriApiTest : public ::testing::Test {
 public:
  // The client member already exists when these values are written, so the tests rely on it
  // reading the store when a request is made, not when it is built. That is also why a test can
  // still change a token in its first lines.
  KavriApiTest() {
    store.values["ruruzidi_access_token"] = "old-access";
    store.values["ruruzidi_refresh_token"] = "old-refresh";
    store.values["ruruzidi_org_id"] = "org-1";
    store.values["ruruzidi_language"] = "fr";
    api.onSessionRevoked(countSignOut());
  }

  // Also handed to clients that a test builds for itself, so they all raise the same counter. The
  // lambda is a coroutine that reaches the fixture through its closure, so the handler object has
  // to live until its task has ended.
  app::SessionRevokedHandler countSignOut() {
    return [this]() -> fw::Task<void> {
      ++signOuts;
      co_return;
    };
  }

  // Runs while the client member is being initialised, so it may touch only members declared
  // before that one; here this is the server.
  fw::BaseOptions options() { return app::KavriApi::defaultOptions(server.baseUrl()); }

  // "/api/v1/x" answers 401 to the old token and 200 to the new one.
  void protectedRoute(const std::string& path) {
    // The reply depends on the header of the request at hand, so a retry succeeds only if it
    // really carries the refreshed token.
    server.on("GET", "/api/v1" + path, [](const RecordedRequest& r) {
      return r.header("Authorization") == "Bearer new-access" ? LoopbackReply::json(200, R"({"ok":true})")
                                                              : LoopbackReply::json(401, R"({"error":"expired"})");
    });
  }

  // The path is relative to a base URL that ends in /api/v1, so "/a" reaches the server as
  // "/api/v1/a". Nothing is awaited here: the task goes back to the caller, who runs it with
  // runSync or spawn.
  fw::Task<fw::HttpResponse> get(std::string path) {
    fw::HttpRequest request;
    request.path = std::move(path);
    return api.client().fetch(std::move(request));
  }

  // Gives the status of the HTTP failure that `f` throws, -1 if that failure has no status, and 0
  // if `f` throws nothing. Other exceptions pass through and fail the test.
  static int statusOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const fw::HttpException& e) {
      return e.statusCode().value_or(-1);
    }
    return 0;
  }

  // The order of these members matters: the client's initialiser reads the server's URL, and both
  // the store and the client are built on the messenger, so those two come first and are destroyed
  // last.
  LoopbackServer server;
  engine::Messenger messenger;
  testsupport::FakeSecretStore store{messenger};
  app::KavriApi api{app::SessionStorage(fw::SecretStorageClient(messenger)), options()};
  int signOuts = 0;
};

}  // namespace

TEST_F(KavriApiTest, DefaultHeadersInOrderAndBearer) {
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, R"({"user":{"id":"u1"}})"));
  auto response = fw::runSync(api.me());
  EXPECT_EQ(response.json()["user"]["id"], "u1");
  const auto& headers = server.requests().at(0).headers;
  // The loop keeps the received order and skips headers the HTTP library adds, so one comparison
  // checks spelling, order and the absence of duplicates.
  std::vector<std::string> names;
  for (const auto& [name, value] : headers)
    if (name == "Content-Type" || name == "X-Client-App" || name == "X-Client-Platform") names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "X-Client-App", "X-Client-Platform"}));
  const auto& req = server.requests().at(0);
  EXPECT_EQ(req.header("Content-Type"), "application/json");
  EXPECT_EQ(req.header("X-Client-App"), "operations");
  EXPECT_EQ(req.header("X-Client-Platform"), "desktop");
  EXPECT_EQ(req.header("Authorization"), "Bearer old-access");
}

TEST_F(KavriApiTest, BaseOptionsOfThisBuild) {
  // The slash at the end of the argument must not be doubled when /api/v1 is appended.
  auto o = app::KavriApi::defaultOptions("https://api.example/");
  EXPECT_EQ(o.baseUrl, "https://api.example/api/v1");
  EXPECT_EQ(o.connectTimeout, 10s);
  EXPECT_EQ(o.receiveTimeout, 15s);
  EXPECT_EQ(o.sendTimeout, 0ms);
  EXPECT_THROW(app::KavriApi::defaultOptions(""), std::invalid_argument);
}

TEST_F(KavriApiTest, EmptyTokenSendsNoAuthorization) {
  // An empty stored token counts as no token: the header is left out, not sent as a bare "Bearer
  // ".
  store.values["ruruzidi_access_token"] = "";
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, "{}"));
  fw::runSync(api.me());
  EXPECT_FALSE(server.requests().at(0).header("Authorization").has_value());
}

TEST_F(KavriApiTest, ThreeSimultaneous401sShareOneRefresh) {
  protectedRoute("/a");
  protectedRoute("/b");
  protectedRoute("/c");
  // The 50 ms delay keeps the refresh open long enough for the other 401s to arrive while it runs.
  // Without it a late 401 could come after the refresh and the sharing would go untested.
  server.on("POST", "/api/v1/auth/refresh",
            LoopbackReply::json(200, R"({"accessToken":"new-access","refreshToken":"new-refresh"})").after(50ms));
  int done = 0;
  for (const char* path : {"/a", "/b", "/c"})
    fw::spawn(
        [](KavriApiTest* self, std::string p, int* d) -> fw::Task<void> {
          // The path and the counter are parameters, not captures, because the closure is gone
          // once the spawn statement ends, while parameters live on in the coroutine frame.
          auto r = co_await self->get(p);
          if (r.status == 200) ++*d;
        }(this, path, &done),
        "request: ");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return done == 3; }));
  EXPECT_EQ(server.countOf("POST", "/api/v1/auth/refresh"), 1u);
  // Two per path: the 401 with the old token and the 200 with the new one. With the refresh that
  // makes seven requests in all.
  for (const char* p : {"/api/v1/a", "/api/v1/b", "/api/v1/c"}) EXPECT_EQ(server.countOf("GET", p), 2u) << p;
  EXPECT_EQ(store.values["ruruzidi_access_token"], "new-access");
  EXPECT_EQ(store.values["ruruzidi_refresh_token"], "new-refresh");
  // A local copy, because begin and end have to come from the same container.
  auto body = server.requests();
  auto refresh = std::find_if(body.begin(), body.end(), [](auto& r) { return r.path == "/api/v1/auth/refresh"; });
  EXPECT_EQ(refresh->body, R"({"refreshToken":"old-refresh"})");
  EXPECT_EQ(signOuts, 0);
}

TEST_F(KavriApiTest, RetriedRequestFailingAgainSignsOut) {
  // This route refuses the new token too, so the retry after a successful refresh also ends in
  // 401. That second 401 ends the session instead of starting another refresh, which would
  // otherwise loop.
  server.on("GET", "/api/v1/a", LoopbackReply::json(401, "{}"));
  server.on("POST", "/api/v1/auth/refresh",
            LoopbackReply::json(200, R"({"accessToken":"new-access","refreshToken":"new-refresh"})"));
  EXPECT_EQ(statusOf([&] { fw::runSync(get("/a")); }), 401);
  EXPECT_EQ(server.countOf("GET", "/api/v1/a"), 2u);
  EXPECT_EQ(server.countOf("POST", "/api/v1/auth/refresh"), 1u) << "a retried request is never refreshed again";
  EXPECT_EQ(signOuts, 1);
  EXPECT_EQ(store.values.count("ruruzidi_access_token"), 0u);
  // Clearing the session takes the organisation along with the tokens, but the language setting
  // stays.
  EXPECT_EQ(store.values.count("ruruzidi_org_id"), 0u);
  EXPECT_EQ(store.values["ruruzidi_language"], "fr");
}

TEST_F(KavriApiTest, AuthPathsNeverRefresh) {
  // A 401 from the sign-in path speaks about the credentials just sent, not about the stored
  // session. It goes straight to the caller, even though the store holds a refresh token that
  // could have been used.
  server.on("POST", "/api/v1/auth/login", LoopbackReply::json(401, R"({"error":"invalid_credentials"})"));
  EXPECT_EQ(statusOf([&] { fw::runSync(api.login("a@b.c", "pw")); }), 401);
  EXPECT_EQ(server.requests().at(0).body, R"({"email":"a@b.c","password":"pw"})");
  EXPECT_EQ(server.countOf("POST", "/api/v1/auth/refresh"), 0u);
  EXPECT_EQ(signOuts, 0);
}

// One way for a refresh to fail. `signsOut` says whether this ends the session, which the test
// reads from both the handler count and the stored refresh token; the caller gets the original 401
// in either case.
struct RefreshCase {
  const char* name;
  LoopbackReply refreshReply;
  bool signsOut;
};

TEST_F(KavriApiTest, RefreshFailuresTable) {
  // A refusal (401 or 403) and a 200 reply with a missing or empty refresh token end the session.
  // A 503 or a token of the wrong type counts as a refresh that merely failed, so the tokens stay
  // for a later attempt.
  const RefreshCase cases[] = {
      {"access token only", LoopbackReply::json(200, R"({"accessToken":"x"})"), true},
      {"empty refresh token", LoopbackReply::json(200, R"({"accessToken":"x","refreshToken":""})"), true},
      {"refused 401", LoopbackReply::json(401, "{}"), true},
      {"refused 403", LoopbackReply::json(403, "{}"), true},
      {"server error", LoopbackReply::json(503, "{}"), false},
      {"token of wrong type", LoopbackReply::json(200, R"({"accessToken":5,"refreshToken":"y"})"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own server, messenger and store, because a row that signs out would leave
    // the next one without tokens and the request counts would add up.
    LoopbackServer local;
    engine::Messenger m;
    testsupport::FakeSecretStore s{m};
    s.values = {{"ruruzidi_access_token", "old-access"}, {"ruruzidi_refresh_token", "old-refresh"}};
    app::KavriApi client(app::SessionStorage(fw::SecretStorageClient(m)),
                         app::KavriApi::defaultOptions(local.baseUrl()));
    client.onSessionRevoked(countSignOut());
    local.on("GET", "/api/v1/a", LoopbackReply::json(401, R"({"message":"first"})"));
    local.on("POST", "/api/v1/auth/refresh", c.refreshReply);
    // The handler belongs to the fixture, so its counter is the one thing shared between rows and
    // has to be reset.
    signOuts = 0;
    try {
      fw::HttpRequest r;
      r.path = "/a";
      fw::runSync(client.client().fetch(std::move(r)));
      ADD_FAILURE() << "expected the first 401";
    } catch (const fw::HttpException& e) {
      EXPECT_EQ(e.statusCode(), 401);
      EXPECT_EQ(app::ApiFailure::fromHttpError(e).message(), "first")
          << "the first attempt's failure reaches the caller";
    }
    // Without new tokens there is nothing to retry with, so the request went out once.
    EXPECT_EQ(local.countOf("GET", "/api/v1/a"), 1u);
    EXPECT_EQ(signOuts, c.signsOut ? 1 : 0);
    EXPECT_EQ(s.values.count("ruruzidi_refresh_token"), c.signsOut ? 0u : 1u);
  }
}

// A refused refresh leaves one line; a session that the store then cannot clear leaves
// its own, and the user is signed out all the same.
TEST_F(KavriApiTest, ARevokedSessionThatCannotBeClearedStillSignsOutAndSaysWhy) {
  // Makes the clearing step fail after the refresh has been refused, so that both log lines
  // appear, in that order.
  store.refuseDeletes = true;
  server.on("GET", "/api/v1/a", LoopbackReply::json(401, "{}"));
  server.on("POST", "/api/v1/auth/refresh", LoopbackReply::json(401, R"({"error":"revoked"})"));
  testsupport::LogCapture log;
  EXPECT_EQ(statusOf([&] { fw::runSync(get("/a")); }), 401);
  EXPECT_EQ(signOuts, 1);
  const auto lines = log.startingWith("api client: ");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("api client: the session could not be refreshed: badResponse")) << lines[0];
  EXPECT_EQ(lines[1], "api client: the revoked session could not be cleared: secret-store-read-only: Read-only keyring")
      << lines[1];
  // The refresh token travels in the body of the refused request and must not turn up in the log.
  for (const auto& line : lines) EXPECT_EQ(line.find("old-refresh"), std::string::npos) << line;
}

TEST_F(KavriApiTest, NoRefreshTokenSignsOutWithoutARequest) {
  // With nothing to send, a refresh cannot succeed, so the 401 ends the session directly.
  store.values.erase("ruruzidi_refresh_token");
  server.on("GET", "/api/v1/a", LoopbackReply::json(401, "{}"));
  EXPECT_EQ(statusOf([&] { fw::runSync(get("/a")); }), 401);
  EXPECT_EQ(server.countOf("POST", "/api/v1/auth/refresh"), 0u);
  EXPECT_EQ(signOuts, 1);
}

// Once the server has refused the session, the screens still open send nothing more (a
// poll, a list, a sync pull): each such request ends as cancelled with one log line and
// no request. A sign-in may go out, and once a new token is stored everything goes again.
TEST_F(KavriApiTest, NothingButASignInIsSentOnceTheSessionEnded) {
  server.on("GET", "/api/v1/a", LoopbackReply::json(401, "{}"));
  server.on("GET", "/api/v1/b", LoopbackReply::json(200, "{}"));
  server.on("POST", "/api/v1/auth/refresh", LoopbackReply::json(401, R"({"error":"revoked"})"));
  server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, "{}"));
  EXPECT_EQ(statusOf([&] { fw::runSync(get("/a")); }), 401);
  ASSERT_EQ(signOuts, 1);
  ASSERT_EQ(store.values.count("ruruzidi_access_token"), 0u);

  // Capturing starts after the refusal, so the line logged for the failed refresh is not among the
  // three counted below.
  testsupport::LogCapture log;
  // These paths have no route on the server. CancelledError and the unchanged request count show
  // that the client stopped them itself.
  for (const char* path : {"/fleet-alerts", "/vehicles", "/sync/changes"})
    EXPECT_THROW(fw::runSync(get(path)), fw::CancelledError) << path;
  const auto lines = log.startingWith("api client: ");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "api client: not sent, the session has ended: GET /fleet-alerts");
  EXPECT_EQ(server.requests().size(), 2u) << "the first 401 and the refused refresh only";

  // The login reply here carries no tokens, so the test stores one by hand; its presence in the
  // store is what lets ordinary requests out again.
  fw::runSync(api.login("a@b.dz", "pw"));
  EXPECT_EQ(server.countOf("POST", "/api/v1/auth/login"), 1u);
  store.values["ruruzidi_access_token"] = "next-access";
  EXPECT_EQ(fw::runSync(get("/b")).status, 200);
  EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer next-access");
}

TEST_F(KavriApiTest, OfflineRefreshKeepsTheSession) {
  server.on("GET", "/api/v1/a", LoopbackReply::json(401, "{}"));
  server.on("POST", "/api/v1/auth/refresh", LoopbackReply::stalled());
  auto o = options();
  // The timeout is fixed when a client is built, so this test makes its own client over the shared
  // store. At 100 ms the stalled refresh gives up quickly instead of after the default 15 s. A
  // refresh without an answer is no refusal, so both tokens stay.
  o.receiveTimeout = 100ms;
  app::KavriApi slow(app::SessionStorage(fw::SecretStorageClient(messenger)), o);
  slow.onSessionRevoked(countSignOut());
  fw::HttpRequest r;
  r.path = "/a";
  EXPECT_THROW(fw::runSync(slow.client().fetch(std::move(r))), fw::HttpException);
  EXPECT_EQ(signOuts, 0);
  EXPECT_EQ(store.values["ruruzidi_access_token"], "old-access");
  EXPECT_EQ(store.values["ruruzidi_refresh_token"], "old-refresh");
}

TEST_F(KavriApiTest, ForbiddenPassesWithoutRefresh) {
  // For an ordinary request a 403 means the token was accepted but the action was not, so a new
  // token would not help. This differs from a 403 to the refresh itself, which ends the session.
  server.on("GET", "/api/v1/a", LoopbackReply::json(403, R"({"error":"forbidden"})"));
  EXPECT_EQ(statusOf([&] { fw::runSync(get("/a")); }), 403);
  EXPECT_EQ(server.countOf("POST", "/api/v1/auth/refresh"), 0u);
}

TEST_F(KavriApiTest, RetryFailingOtherwiseKeepsNewTokens) {
  // The first GET gets the 401 and the retry gets the 500. The caller sees 500, not the 401 that
  // started the refresh, and the new tokens are kept because a server error says nothing against
  // them.
  server.on(
      "GET", "/api/v1/a",
      LoopbackServer::sequence({LoopbackReply::json(401, "{}"), LoopbackReply::json(500, R"({"message":"down"})")}));
  server.on("POST", "/api/v1/auth/refresh",
            LoopbackReply::json(200, R"({"accessToken":"new-access","refreshToken":"new-refresh"})"));
  try {
    fw::runSync(get("/a"));
    FAIL();
  } catch (const fw::HttpException& e) {
    EXPECT_EQ(e.statusCode(), 500) << "the retry's own failure reaches the caller";
  }
  EXPECT_EQ(signOuts, 0);
  EXPECT_EQ(store.values["ruruzidi_access_token"], "new-access");
}

TEST_F(KavriApiTest, GoogleNonce) {
  // The replies are used up in order, one per call: first a good nonce, then an empty one and a
  // number. The last two raise the same StateError, so no unusable nonce reaches the caller.
  server.on("GET", "/api/v1/auth/google/nonce",
            LoopbackServer::sequence({LoopbackReply::json(200, R"({"nonce":"n-1"})"),
                                      LoopbackReply::json(200, R"({"nonce":""})"),
                                      LoopbackReply::json(200, R"({"nonce":7})")}));
  EXPECT_EQ(fw::runSync(api.googleNonce()), "n-1");
  for (int i = 0; i < 2; ++i) {
    try {
      fw::runSync(api.googleNonce());
      FAIL();
    } catch (const app::StateError& e) {
      EXPECT_STREQ(e.what(), "bad nonce response");
    }
  }
}

TEST_F(KavriApiTest, EndpointBodies) {
  server.on("POST", "/api/v1/auth/google", LoopbackReply::json(200, "{}"));
  server.on("POST", "/api/v1/auth/mfa/challenge", LoopbackReply::json(200, "{}"));
  fw::runSync(api.googleWebLogin("id-tok"));
  fw::runSync(api.mfaChallenge("ch", "123456"));
  // Bodies are compared as exact text, which fixes key names, key order and spacing. runSync ends
  // the first call before the second starts, so the indexes follow the call order.
  EXPECT_EQ(server.requests().at(0).body, R"({"googleIdToken":"id-tok"})");
  EXPECT_EQ(server.requests().at(1).body, R"({"challengeToken":"ch","code":"123456"})");
}

// --- Cancellation ------------------------------------------------------------------

namespace {

// How a call ended: "cancelled", "http <status>", "answered" or "other: <text>".
fw::Task<void> outcomeInto(fw::Task<void> call, std::string* outcome) {
  // The text is written when the call ends, so an empty string means it is still running; the
  // tests below wait on that. The string has to outlive the task, which holds a plain pointer to
  // it.
  try {
    co_await std::move(call);
    *outcome = "answered";
  } catch (const fw::CancelledError&) {
    *outcome = "cancelled";
  } catch (const fw::HttpException& e) {
    *outcome = "http " + std::to_string(e.statusCode().value_or(0));
  } catch (const std::exception& e) {
    *outcome = std::string("other: ") + e.what();
  }
}

// Drops the result so that calls with different result types fit one Task<void> signature.
// Exceptions still pass through, which outcomeInto needs.
template <class T>
fw::Task<void> discarding(fw::Task<T> call) {
  co_await std::move(call);
}

}  // namespace

// Each request of the client, and one sent through client().fetch, ends in flight with
// the cancellation outcome as soon as its cancellable is cancelled: the server sees the
// exchange dropped, and no HTTP failure (nor "offline") reaches the caller.
TEST_F(KavriApiTest, ACancelledRequestEndsInFlightWithTheCancellationOutcome) {
  // `method` and `path` are what the server should record. `call` takes the cancellable as an
  // argument because each case runs twice with the same one, first in flight and then already
  // cancelled.
  struct Case {
    const char* name;
    const char* method;
    const char* path;
    std::function<fw::Task<void>(fw::Cancellable)> call;
  };
  const std::vector<Case> cases = {
      {"me", "GET", "/api/v1/me", [this](fw::Cancellable c) { return discarding(api.me(c)); }},
      {"login", "POST", "/api/v1/auth/login",
       [this](fw::Cancellable c) { return discarding(api.login("a@b.c", "pw", c)); }},
      {"google", "POST", "/api/v1/auth/google",
       [this](fw::Cancellable c) { return discarding(api.googleWebLogin("id", c)); }},
      {"nonce", "GET", "/api/v1/auth/google/nonce",
       [this](fw::Cancellable c) { return discarding(api.googleNonce(c)); }},
      {"mfa", "POST", "/api/v1/auth/mfa/challenge",
       [this](fw::Cancellable c) { return discarding(api.mfaChallenge("ch", "123456", c)); }},
      {"fetch", "GET", "/api/v1/a",
       [this](fw::Cancellable c) {
         return discarding(api.client().fetch(fw::HttpRequest::get("/a").withCancellable(c)));
       }},
  };
  // Thirty seconds is far longer than a case should take, so the exchange is still open when it is
  // cancelled and an "answered" outcome cannot slip in first.
  server.on("*", "/api/v1/*", LoopbackReply::json(200, R"({"nonce":"n"})").after(30s));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases used the same server, and the counts of one below hold for this case alone.
    server.clearRequests();
    auto cancellable = Gio::Cancellable::create();
    std::string outcome;
    fw::spawn(outcomeInto(c.call(cancellable), &outcome), "cancelled request: ");
    // Cancelling before the server has the request would test the unsent case instead, which comes
    // further down.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.countOf(c.method, c.path), 1u);
    EXPECT_EQ(server.waitingCount(), 1u);
    cancellable->cancel();
    ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "cancelled");
    EXPECT_TRUE(LoopbackServer::waitUntil([&] { return server.waitingCount() == 0; })) << "the exchange is dropped";
    // Cancelled before it is sent, a request never leaves.
    outcome.clear();
    // The cancellable stays cancelled from the first half, so the single recorded request is still
    // the earlier one.
    fw::runSync(outcomeInto(c.call(cancellable), &outcome));
    EXPECT_EQ(outcome, "cancelled");
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

// A request that waits for the shared refresh of its 401 stops waiting when it is
// cancelled; the refresh goes on and the other waiter gets its retried answer.
TEST_F(KavriApiTest, ACancelledWaiterLeavesTheSharedRefreshToTheOthers) {
  protectedRoute("/a");
  protectedRoute("/b");
  server.on("POST", "/api/v1/auth/refresh",
            LoopbackReply::json(200, R"({"accessToken":"new-access","refreshToken":"new-refresh"})").after(1s));
  // Only the first request gets this cancellable; the second has none and so has to be carried
  // through by the refresh.
  auto cancellable = Gio::Cancellable::create();
  std::string cancelled, patient;
  fw::spawn(
      outcomeInto(discarding(api.client().fetch(fw::HttpRequest::get("/a").withCancellable(cancellable))), &cancelled),
      "cancelled waiter: ");
  fw::spawn(outcomeInto(discarding(get("/b")), &patient), "patient waiter: ");
  // Waiting until the refresh has reached the server places the cancellation inside its one-second
  // delay. That leaves time to see the first waiter end while the second still has no outcome.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return server.countOf("POST", "/api/v1/auth/refresh") == 1; }));
  cancellable->cancel();
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !cancelled.empty(); }));
  EXPECT_EQ(cancelled, "cancelled");
  EXPECT_TRUE(patient.empty()) << "the refresh still runs";
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !patient.empty(); }));
  EXPECT_EQ(patient, "answered");
  EXPECT_EQ(server.countOf("GET", "/api/v1/a"), 1u) << "the cancelled request is not sent again";
  EXPECT_EQ(server.countOf("GET", "/api/v1/b"), 2u);
  EXPECT_EQ(store.values["ruruzidi_access_token"], "new-access");
  EXPECT_EQ(signOuts, 0);
}

// --- ApiFailure and connectivity, without a session --------------------------------

TEST(ApiFailure, FromHttpErrorAndTextForms) {
  // A plain HttpClient is used, so no token, refresh or /api/v1 prefix takes part and the replies
  // reach fromHttpError as the server sent them.
  LoopbackServer server;
  server.on("GET", "/only-error", LoopbackReply::json(400, R"({"error":"desktop_not_allowed"})"));
  server.on("GET", "/empty-message", LoopbackReply::json(400, R"({"message":"","error":"x"})"));
  server.on("GET", "/not-json", LoopbackReply::text(502, "Bad gateway"));
  fw::BaseOptions o;
  o.baseUrl = server.baseUrl();
  fw::HttpClient client(o);
  // Returns the failure of a request that is expected to fail; a successful answer throws, so the
  // test cannot go on with an empty result.
  auto failureOf = [&](const char* path) {
    fw::HttpRequest r;
    r.path = path;
    try {
      fw::runSync(client.fetch(std::move(r)));
    } catch (const fw::HttpException& e) {
      return app::ApiFailure::fromHttpError(e);
    }
    throw std::logic_error("no failure");
  };
  // Without a "message" field the "error" text serves as the message. A "message" that is present
  // but empty does not fall back to "error": the message is missing and the text form shows the
  // status, "ApiFailure(400)".
  auto onlyError = failureOf("/only-error");
  EXPECT_EQ(onlyError.message(), "desktop_not_allowed");
  EXPECT_EQ(onlyError.error(), "desktop_not_allowed");
  EXPECT_EQ(onlyError.statusCode(), 400);
  auto emptyMessage = failureOf("/empty-message");
  EXPECT_EQ(emptyMessage.message(), std::nullopt);
  EXPECT_EQ(emptyMessage.text(), "ApiFailure(400)");
  auto notJson = failureOf("/not-json");
  EXPECT_EQ(notJson.message(), std::nullopt);
  EXPECT_EQ(notJson.statusCode(), 502);
  EXPECT_EQ(app::ApiFailure(std::nullopt).text(), "ApiFailure(transport)");
  EXPECT_EQ(app::ApiFailure::withMessage("Nope").text(), "Nope");
}

TEST(ApiFailure, IsConnectivityErrorByKind) {
  LoopbackServer server;
  server.on("GET", "/stall", LoopbackReply::stalled());
  server.on("GET", "/boom", LoopbackReply::json(500, "{}"));
  fw::BaseOptions o;
  o.baseUrl = server.baseUrl();
  o.receiveTimeout = 100ms;
  fw::HttpClient client(o);
  // Catches whatever is thrown and returns it as a pointer, since the function under test takes an
  // exception_ptr and has to judge other kinds than HTTP failures too. A null result means the
  // request succeeded.
  auto errorOf = [&](std::string url, fw::Cancellable c = {}) -> std::exception_ptr {
    fw::HttpRequest r;
    r.path = std::move(url);
    r.cancellable = c;
    try {
      fw::runSync(client.fetch(std::move(r)));
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  };
  // A refused connection, expected on port 1 of the local machine, and a stalled reply that runs
  // into the 100 ms timeout both count as connectivity errors. A 500 does not, because the server
  // was reached and answered.
  EXPECT_TRUE(app::isConnectivityError(errorOf("http://127.0.0.1:1/refused")));
  EXPECT_TRUE(app::isConnectivityError(errorOf("/stall")));
  EXPECT_FALSE(app::isConnectivityError(errorOf("/boom")));
  // Cancelled before the request is made. Ending a request on purpose says nothing about the
  // network, so it must not be reported as being offline.
  auto cancellable = Gio::Cancellable::create();
  cancellable->cancel();
  EXPECT_FALSE(app::isConnectivityError(errorOf("/boom", cancellable)));
  EXPECT_FALSE(app::isConnectivityError(std::make_exception_ptr(std::runtime_error("x"))));
  EXPECT_FALSE(app::isConnectivityError(std::make_exception_ptr(app::ApiFailure(500))));
}
