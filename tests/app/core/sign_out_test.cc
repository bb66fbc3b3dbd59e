#include <async/cancelled_error.h>
#include <gtest/gtest.h>
#include <http/http_body.h>
#include <http/http_request.h>
#include <json/json.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "data/chat/chat_providers.h"
#include "data/profile/own_profile_provider.h"
#include "data/profile/service_status_provider.h"
#include "data/tracking/location_providers.h"

using apptest::AuthHarness;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

namespace {

constexpr const char* kOrg = "org-1";

// Two colleagues on one desktop: each e-mail signs in with its own token, and "me", the
// profile and the conversations answer for the token's owner.
struct TwoUsersBackend {
  explicit TwoUsersBackend(LoopbackServer& server) {
    server.on("POST", "/api/v1/auth/login", [](const RecordedRequest& r) {
      const bool amina = r.body.find("amina@") != std::string::npos;
      return LoopbackReply::json(200, amina ? R"({"accessToken":"amina-access","refreshToken":"amina-refresh"})"
                                            : R"({"accessToken":"karim-access","refreshToken":"karim-refresh"})");
    });
    server.on("POST", "/api/v1/auth/logout", LoopbackReply::json(204, ""));
    server.on("GET", "/api/v1/me", [](const RecordedRequest& r) {
      return LoopbackReply::json(200, isAmina(r) ? R"({"user":{"id":"u-amina","email":"amina@tolbrenn.dz"}})"
                                                 : R"({"user":{"id":"u-karim","email":"karim@tolbrenn.dz"}})");
    });
    server.on("GET", "/api/v1/profile", LoopbackReply::json(200, R"({"profile":{"firstName":"X"}})"));
    server.on("GET", "/api/v1/profile/service", LoopbackReply::json(200, R"({"inService":true})"));
    server.on("GET", "/api/v1/conversations", [](const RecordedRequest& r) {
      return LoopbackReply::json(200, isAmina(r) ? R"({"conversations":[{"id":"amina-chat","type":"direct"}]})"
                                                 : R"({"conversations":[{"id":"karim-chat","type":"direct"}]})");
    });
    server.on("POST", "/api/v1/print-jobs/claim", LoopbackReply::json(204, ""));
    server.on("GET", "/api/v1/positions/live", LoopbackReply::json(200, R"({"positions":[]})"));
  }
  static bool isAmina(const RecordedRequest& r) { return r.header("Authorization") == "Bearer amina-access"; }
};

std::optional<std::string> firstConversation(fw::ProviderContainer& container) {
  const auto list = container.read(app::conversationsProvider(std::string(kOrg))).valueOrNull();
  if (!list || list->empty()) return std::nullopt;
  return list->front().id;
}

// The requests after the sign-out's own that carry no token, a sign-in apart.
std::vector<std::string> untokenedAfterLogout(const LoopbackServer& server) {
  std::vector<std::string> found;
  bool after = false;
  for (const auto& r : server.requests()) {
    const bool signingIn = r.path.starts_with("/api/v1/auth/");
    if (after && !signingIn && !r.header("Authorization")) found.push_back(r.method + " " + r.path);
    if (r.method == "POST" && r.path == "/api/v1/auth/logout") after = true;
  }
  return found;
}

}  // namespace

// What a signed-in desktop keeps asking (the profile, the service switch, the chat list)
// is not asked again without a token once the user signed out, and a poller's request
// after the sign-out ends without reaching the server.
TEST(SignOut, NothingButASignInLeavesOnceTheUserSignedOut) {
  AuthHarness h;
  TwoUsersBackend backend(h.server);
  ASSERT_TRUE(h.run(h.controller()->login("karim@tolbrenn.dz", "pw")).isSuccess());
  auto& c = h.container();
  auto profile = c.listen(app::ownProfileProvider, [](const auto&, const auto&) {});
  auto service = c.listen(app::serviceStatusProvider, [](const auto&, const auto&) {});
  auto chats = c.listen(app::conversationsProvider(std::string(kOrg)), [](const auto&, const auto&) {});
  ASSERT_TRUE(LoopbackServer::waitUntil([&] {
    return c.read(app::ownProfileProvider).hasValue() && c.read(app::serviceStatusProvider).hasValue() &&
           firstConversation(c) == "karim-chat";
  }));

  h.run(h.controller()->logout());
  ASSERT_EQ(h.state(), app::AuthState::signedOut());
  // The providers that followed the user have settled again.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] {
    return !c.read(app::ownProfileProvider).isLoading() && !c.read(app::serviceStatusProvider).isLoading() &&
           !c.read(app::conversationsProvider(std::string(kOrg))).isLoading();
  }));
  auto api = c.read(app::apiProvider);
  EXPECT_THROW(
      h.run(api->client().fetch(fw::HttpRequest::post("/print-jobs/claim", fw::HttpBody::json(fw::Json::object())))),
      fw::CancelledError);
  EXPECT_EQ(h.server.countOf("POST", "/api/v1/print-jobs/claim"), 0u);
  EXPECT_EQ(untokenedAfterLogout(h.server), std::vector<std::string>{});

  // The next sign-in opens the way again.
  ASSERT_TRUE(h.run(h.controller()->login("amina@tolbrenn.dz", "pw")).isSuccess());
  EXPECT_EQ(
      h.run(api->client().fetch(fw::HttpRequest::post("/print-jobs/claim", fw::HttpBody::json(fw::Json::object()))))
          .status,
      204);
}

// The chat's list is kept for the whole run; the colleague who signs in next is asked for
// her own conversations and never shown his.
TEST(SignOut, TheNextUserIsAskedForHerOwnConversations) {
  AuthHarness h;
  TwoUsersBackend backend(h.server);
  ASSERT_TRUE(h.run(h.controller()->login("karim@tolbrenn.dz", "pw")).isSuccess());
  auto& c = h.container();
  auto chats = c.listen(app::conversationsProvider(std::string(kOrg)), [](const auto&, const auto&) {});
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return firstConversation(c) == "karim-chat"; }));

  h.run(h.controller()->logout());
  ASSERT_TRUE(
      LoopbackServer::waitUntil([&] { return !c.read(app::conversationsProvider(std::string(kOrg))).isLoading(); }));
  EXPECT_EQ(firstConversation(c), std::nullopt) << "nothing of his is held once he signed out";

  ASSERT_TRUE(h.run(h.controller()->login("amina@tolbrenn.dz", "pw")).isSuccess());
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return firstConversation(c) == "amina-chat"; }))
      << "shown: " << firstConversation(c).value_or("nothing");
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/conversations"), 2u);
}

// The home's live positions are kept for the run; signing in again asks for them at once,
// without the map being opened, whatever became of the last request of the ended session.
TEST(SignOut, LivePositionsAreAskedAgainAtTheNextSignIn) {
  AuthHarness h;
  TwoUsersBackend backend(h.server);
  ASSERT_TRUE(h.run(h.controller()->login("karim@tolbrenn.dz", "pw")).isSuccess());
  auto& c = h.container();
  const auto live = app::fleetLocationsProvider(std::optional<std::string>(kOrg));
  auto positions = c.listen(live, [](const auto&, const auto&) {});
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return c.read(live).hasValue(); }));

  h.run(h.controller()->logout());
  ASSERT_TRUE(h.run(h.controller()->login("karim@tolbrenn.dz", "pw")).isSuccess());
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return h.server.countOf("GET", "/api/v1/positions/live") == 2u; }));
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return c.read(live).hasValue() && !c.read(live).isLoading(); }));
  EXPECT_EQ(untokenedAfterLogout(h.server), std::vector<std::string>{});
}
