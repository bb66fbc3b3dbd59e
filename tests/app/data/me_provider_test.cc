/*
 * Checks how the signed-in user's document is parsed, cached, recomputed and replaced when the
 * server can't be reached, and how the online flag follows the client's exchanges. The provider
 * tests run against a loopback server, whose request counts tell a reused answer from a fetched
 * one. MeHarness puts the cache on a clock the test moves, and its reload() discards the computed
 * document but leaves the cache alone. Routes, tokens and any saved identity have to be set before
 * the document is first read, because that read may already send a request.
 */
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <state/state.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "base/session/session_storage.h"
#include "data/me/me_provider.h"
#include "data/online/online_provider.h"
#include "data/provider_future.h"

using namespace std::chrono_literals;
using app::MeData;
using app::SessionStorage;
using testsupport::LoopbackReply;

namespace {

constexpr const char* kMe =
    R"({"user":{"id":"u1","email":"sam@tolbrenn.dz","firstName":"Sam"},"memberships":[{"orgId":"o1","role":"admin"}]})";

// A harness whose "me" cache runs on a clock that the test moves.
struct MeHarness : apptest::AuthHarness {
  // Member initialisers run before this body, so `now` is already set when the lambda copies the
  // pointer. The cache reads the time through that shared pointer at each call, so a later `*h.now
  // += 10s` reaches a cache built earlier. Queuing the override here puts it in place before a
  // test first asks for the container.
  MeHarness() {
    extraOverrides.push_back(app::meCacheProvider.overrideWith(
        [now = now](fw::Ref&) { return std::make_shared<app::MeCache>([now] { return *now; }); }));
  }

  // Computes the document afresh and waits for it.
  MeData reload() {
    // Drops the computed document but not the MeCache entry, which lives in a provider of its own.
    // Without this step the settled value would simply be handed back, and the request counts
    // would say nothing about the cache.
    container().invalidate(app::meProvider);
    return run(app::awaitSettled(container(), app::meProvider));
  }
  // Null means the reload succeeded, so a caller can assert that there was a failure before
  // looking at its kind.
  std::exception_ptr reloadFailure() {
    try {
      reload();
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }
  bool online() { return container().read(app::onlineProvider); }

  std::shared_ptr<std::chrono::steady_clock::time_point> now =
      std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::time_point{} + 1000h);
};

// An exception that isn't an HTTP one gives nullopt, so a comparison with a status fails as an
// expectation instead of throwing out of the test.
std::optional<int> statusOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const fw::HttpException& e) {
    return e.statusCode();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

TEST(MeDataJson, EveryFieldRule) {
  struct Row {
    const char* json;
    std::string id, email;
    std::size_t memberships;
    std::optional<std::string> firstName, lastName, avatarUrl;
    bool mfa;
  };
  // In the first row the numeric id 7 becomes "7", and two of the four membership entries count
  // because "skip" and 3 aren't objects. Its first name keeps the outer spaces while the avatar
  // address loses them. In the second row a numeric name and a blank address both become nullopt,
  // and the string "true" doesn't switch mfaEnabled on. A wrong type for "user", "memberships" or
  // the whole document gives empty values, not an error.
  const std::vector<Row> rows = {
      {R"({"user":{"id":7,"email":"a@b.dz","firstName":" Ana ","lastName":"Ben","avatarUrl":" https://x/a.png ",
           "mfaEnabled":true},"memberships":[{"orgId":"o1"},"skip",3,{"orgId":"o2"}]})",
       "7", "a@b.dz", 2, " Ana ", "Ben", "https://x/a.png", true},
      {R"({"user":{"firstName":12,"avatarUrl":"   ","mfaEnabled":"true"}})", "", "", 0, std::nullopt, std::nullopt,
       std::nullopt, false},
      {R"({"memberships":[{"orgId":"o1"}]})", "", "", 1, std::nullopt, std::nullopt, std::nullopt, false},
      {R"({"user":"me","memberships":{"orgId":"o1"}})", "", "", 0, std::nullopt, std::nullopt, std::nullopt, false},
      {R"([1,2])", "", "", 0, std::nullopt, std::nullopt, std::nullopt, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.json);
    const MeData me = MeData::fromJson(fw::Json::parse(row.json));
    EXPECT_EQ(me.id, row.id);
    EXPECT_EQ(me.email, row.email);
    EXPECT_EQ(me.memberships.size(), row.memberships);
    EXPECT_EQ(me.firstName, row.firstName);
    EXPECT_EQ(me.lastName, row.lastName);
    EXPECT_EQ(me.avatarUrl, row.avatarUrl);
    EXPECT_EQ(me.mfaEnabled, row.mfa);
  }
}

TEST(MeDataJson, DisplayName) {
  struct Row {
    std::optional<std::string> first, last, expected;
  };
  // Each part is trimmed, blank parts are dropped and the rest are joined by one space: "Ana" and
  // " Ben " give "Ana Ben". If both parts are blank the result is nullopt, not an empty string, so
  // a caller can tell that there is no name to show.
  const std::vector<Row> rows = {
      {"  Ana ", std::nullopt, "Ana"},
      {"Ana", " Ben ", "Ana Ben"},
      {"   ", "\t", std::nullopt},
      {std::nullopt, "Ben", "Ben"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"\u00a0Lina\u00a0", "", "Lina"},  // any Unicode space
  };
  for (const auto& row : rows) {
    MeData me;
    me.firstName = row.first;
    me.lastName = row.last;
    EXPECT_EQ(me.displayName(), row.expected) << row.first.value_or("<none>") << "|" << row.last.value_or("<none>");
  }
}

TEST(MeProvider, ServedFromTheCacheForFiveMinutesPerToken) {
  MeHarness h;
  h.storeTokens("access-1");
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
  // Starts from offline so that the online() check after the first reload proves that the answer
  // raised the flag.
  h.container().read(app::onlineProvider.notifier())->set(false);

  MeData first = h.reload();
  EXPECT_EQ(first.id, "u1");
  EXPECT_EQ(first.memberships.size(), 1u);
  EXPECT_TRUE(h.online());
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 1u);

  *h.now += 10s;
  EXPECT_EQ(h.reload(), first);
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 1u);

  *h.now += 289s;  // 299 s after the answer
  h.reload();
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 1u);

  *h.now += 1s;  // 300 s: stale
  h.reload();
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 2u);

  // Written straight into the store, with no sign-in. The clock hasn't moved since the second
  // answer, so the changed token alone accounts for the third request.
  h.store.values[SessionStorage::kAccessToken] = "access-2";  // a refresh or a new sign-in
  h.reload();
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 3u);

  fw::WidgetRef screen(h.container(), [] {});
  app::invalidateMeCache(screen);
  h.reload();
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 4u);
}

TEST(MeProvider, WithoutATokenEveryComputationAsks) {
  MeHarness h;
  // No token is stored and the clock stands still, so the second request shows that an answer
  // fetched without a token isn't kept for the next computation.
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, R"({"memberships":[{"orgId":"o1"}]})"));
  MeData me = h.reload();
  EXPECT_EQ(me.id, "");  // a document without "user" is still a document
  EXPECT_EQ(me.memberships.size(), 1u);
  h.reload();
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 2u);
}

TEST(MeProvider, OfflineFallsBackToTheSavedIdentity) {
  struct Row {
    std::string name;
    std::optional<std::string> identity;
    bool usable;
  };
  // An identity is usable when it parses to an object whose user has an id. The last row is valid
  // JSON with an email, yet still refused: without an id the document couldn't be tied to a user.
  const std::vector<Row> rows = {
      {"usable identity", std::string(kMe), true},
      {"no identity", std::nullopt, false},
      {"empty identity", std::string(""), false},
      {"not JSON", std::string("{broken"), false},
      {"not an object", std::string("[1]"), false},
      {"user without id", std::string(R"({"user":{"email":"x@y.dz"}})"), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MeHarness h;
    h.goOffline();
    h.storeTokens();
    if (row.identity) h.store.values[SessionStorage::kOfflineIdentity] = *row.identity;
    if (row.usable) {
      MeData me = h.reload();
      EXPECT_EQ(me, MeData::fromJson(fw::Json::parse(*row.identity)));
    } else {
      // The error has to remain the connectivity one. A parse error from "{broken" would hide the
      // real cause, which is that the server wasn't reached.
      auto failure = h.reloadFailure();
      ASSERT_TRUE(failure);
      EXPECT_TRUE(app::isConnectivityError(failure));
    }
    EXPECT_FALSE(h.online());
  }
}

// The server answered: the refusal is the error, and the flag says the server is reached.
TEST(MeProvider, AServerRefusalIsTheErrorAndTheServerIsReached) {
  MeHarness h;
  h.storeTokens();
  // This identity would be usable offline. Its presence shows that a 500 doesn't trigger the
  // fallback, which would otherwise return a document and hide the refusal.
  h.store.values[SessionStorage::kOfflineIdentity] = kMe;
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(500, R"({"error":"boom"})"));
  h.container().read(app::onlineProvider.notifier())->set(false);
  EXPECT_EQ(statusOf(h.reloadFailure()), 500);
  EXPECT_TRUE(h.online());
}

// The document is computed again exactly when the signed-in user changes, not when only
// the status does.
TEST(MeProvider, ReloadsWhenTheSignedInUserChanges) {
  MeHarness h;
  h.storeTokens();
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
  h.server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, R"({"accessToken":"a9","refreshToken":"r9"})"));
  std::vector<fw::AsyncValue<MeData>> seen;
  // The last argument asks for the current value at once. The wait below calls seen.back()
  // straight away, which needs an entry to be there.
  auto subscription = h.container().listen(
      app::meProvider, [&](const auto&, const fw::AsyncValue<MeData>& next) { seen.push_back(next); }, true);
  ASSERT_TRUE(fw::runLoopUntil([&] { return !seen.back().isLoading(); }));
  const auto requestsAtStart = h.server.countOf("GET", "/api/v1/me");

  h.run(h.controller()->forceLogout());  // unknown to signed out: the same nobody
  // Drains the GLib main context so that a recomputation set off by the status change would have
  // sent its request before the counts are compared.
  ASSERT_TRUE(fw::runLoopUntil([] { return !g_main_context_pending(nullptr); }));
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), requestsAtStart);

  ASSERT_TRUE(h.run(h.controller()->login("sam@tolbrenn.dz", "pw")).isSuccess());
  // The sign-in's own request serves the document: one request, not two.
  ASSERT_TRUE(fw::runLoopUntil([&] {
    return !seen.back().isLoading() && seen.back().hasValue() && seen.back().requireValue().email == "sam@tolbrenn.dz";
  }));
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), requestsAtStart + 1);
}

// Signed out there is nobody to ask about: the document is the empty one and no GET /me
// goes out, whichever way the session ended.
TEST(MeProvider, SignedOutGivesTheEmptyDocumentWithoutAsking) {
  struct Row {
    const char* name;
    std::function<fw::Task<void>(app::AuthController&)> signOut;
  };
  const std::vector<Row> rows = {
      {"sign-out", [](app::AuthController& c) { return c.logout(); }},
      {"forced sign-out", [](app::AuthController& c) { return c.forceLogout(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MeHarness h;
    h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
    h.server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, R"({"accessToken":"a9","refreshToken":"r9"})"));
    h.server.on("POST", "/api/v1/auth/logout", LoopbackReply::json(200, "{}"));
    ASSERT_TRUE(h.run(h.controller()->login("sam@tolbrenn.dz", "pw")).isSuccess());
    std::vector<fw::AsyncValue<MeData>> seen;
    auto subscription = h.container().listen(
        app::meProvider, [&](const auto&, const fw::AsyncValue<MeData>& next) { seen.push_back(next); }, true);
    ASSERT_TRUE(fw::runLoopUntil([&] { return !seen.back().isLoading(); }));
    ASSERT_EQ(seen.back().requireValue().id, "u1");
    const auto requestsSignedIn = h.server.countOf("GET", "/api/v1/me");

    auto signingOut = row.signOut(*h.controller());
    h.run(std::move(signingOut));
    // The order of these two waits matters. Right after the sign-out the last value seen may still
    // be the settled document of "u1", and waiting just for "not loading" would then end at once.
    // Draining the loop first lets the change reach the listener.
    ASSERT_TRUE(fw::runLoopUntil([] { return !g_main_context_pending(nullptr); }));
    ASSERT_TRUE(fw::runLoopUntil([&] { return !seen.back().isLoading(); }));
    EXPECT_EQ(h.state().status, app::AuthStatus::unauthenticated);
    EXPECT_EQ(seen.back().requireValue(), MeData{});
    EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), requestsSignedIn);
  }
}

// The online flag follows every exchange of the application's client, whichever loader
// sent it: an answer (an error status too) says online, a dropped connection offline, a
// cancelled request nothing; so the banner never stays up while requests are answered.
TEST(OnlineFlag, FollowsEveryExchangeOfTheClient) {
  apptest::AuthHarness h;
  h.storeTokens("access-1");
  h.server.on("GET", "/api/v1/a", LoopbackReply::json(200, "{}"));
  h.server.on("GET", "/api/v1/gone", LoopbackReply::dropped());
  h.server.on("GET", "/api/v1/refused", LoopbackReply::json(500, "{}"));
  ASSERT_TRUE(h.controller()) << "the authentication provider holds the client, as in the application";
  ASSERT_TRUE(h.container().read(app::onlineProvider));
  auto api = h.container().read(app::apiProvider);
  // Both a dropped connection and a 500 surface as HttpException, so it is swallowed here: what
  // counts is the flag after the exchange. Another kind of exception still fails the test.
  auto get = [&](const char* path) {
    try {
      h.run(api->client().fetch(fw::HttpRequest::get(path)));
    } catch (const fw::HttpException&) {
    }
    return h.container().read(app::onlineProvider);
  };
  struct Step {
    const char* path;
    bool online;
  };
  // The flag starts true and each step expects the opposite of the one before, so a flag that
  // stopped moving would fail at the next step.
  for (const Step& step : {Step{"/gone", false}, Step{"/a", true}, Step{"/gone", false}, Step{"/refused", true}})
    EXPECT_EQ(get(step.path), step.online) << step.path;

  get("/gone");
  // The flag is offline at this point and "/a" would answer 200. Had the cancelled request gone
  // through, the flag would have turned true.
  fw::HttpRequest cancelled = fw::HttpRequest::get("/a");
  cancelled.cancellable = Gio::Cancellable::create();
  cancelled.cancellable->cancel();
  EXPECT_ANY_THROW(h.run(api->client().fetch(std::move(cancelled))));
  EXPECT_FALSE(h.container().read(app::onlineProvider)) << "a cancelled request says nothing";
}

// The start's own "/me" request serves the "me" document too: one request at a start and
// one at a sign-in, not two; a later reload with the cache cleared asks again.
TEST(MeProvider, TheStartsAnswerServesTheDocumentWithoutASecondRequest) {
  MeHarness h;
  h.storeTokens("access-1");
  h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
  h.run(h.controller()->restore());
  ASSERT_EQ(h.controller()->state().status, app::AuthStatus::authenticated);
  EXPECT_EQ(h.run(app::awaitSettled(h.container(), app::meProvider)).id, "u1");
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 1u);

  // The sign-in sends the second request. Clearing the cache before the reload shows that the
  // document comes from the sign-in's own answer, not from a cache entry, so the count stays at 2.
  // That answer is then used up, and the same clear and reload below bring the count to 3.
  h.server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, R"({"accessToken":"a2","refreshToken":"r2"})"));
  h.run(h.controller()->login("sam@tolbrenn.dz", "secret-pass"));
  h.container().read(app::meCacheProvider)->clear();
  EXPECT_EQ(h.reload().id, "u1");
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 2u) << "one for the sign-in";

  h.container().read(app::meCacheProvider)->clear();
  h.reload();
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/me"), 3u) << "the answer serves once";
}
