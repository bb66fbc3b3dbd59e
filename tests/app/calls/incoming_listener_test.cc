// The signed-in application's realtime socket: the listener as the container builds it,
// following the sign-in and sign-out of a real authentication controller against a
// loopback backend with an in-process WebSocket server, on a test clock; then the
// listener alone with a token store that answers when the test says.
#include <async/completer.h>
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <state/state.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "data/calls/call_socket_factory.h"
#include "data/chat/chat_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/sync_providers.h"
#include "features/calls/voip_incoming_provider.h"
#include "support/log_capture.h"

using namespace std::chrono_literals;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

namespace listener_testing {

// Follows the realtime listener against an in-process WebSocket server, first inside the
// application's container and then built by hand. In the container, signing in and out through the
// authentication controller drives it, and the server's handshakes and closes show what it did.
// Built by hand, it reads its token through a gate that the test opens, so that starts and stops
// can overlap. Both fixtures give the socket a manual clock, so a reopening waits for the test to
// advance it. Opening and closing run as detached tasks, so the tests wait for counts and for
// those tasks to end before they assert.
constexpr const char* kMe = R"({"user":{"id":"u1","email":"sam@tolbrenn.dz"},"memberships":[]})";

class IncomingListenerTest : public ::testing::Test {
 protected:
  IncomingListenerTest() {
    h.server.acceptWebSocket("/ws", {"ruruzidi.v1"});
    // Reads `me` when the request comes in, so a test can change the signed-in user between two
    // sign-ins.
    h.server.on("GET", "/api/v1/me",
                [this](const testsupport::RecordedRequest&) { return LoopbackReply::json(200, me); });
    // The login's tokens differ from the stored "access-1", so a handshake shows which of the two
    // was offered.
    h.server.on("POST", "/api/v1/auth/login",
                LoopbackReply::json(200, R"({"accessToken":"access-2","refreshToken":"refresh-2"})"));
    h.server.on("GET", "/api/v1/conversations", LoopbackReply::json(200, R"({"conversations":[]})"));
    // Storage and socket factory stay the application's own; the timers alone are replaced, which
    // puts the back-off under the test's control.
    h.extraOverrides.push_back(app::callSocketFactoryProvider.overrideWith([this](fw::Ref& ref) {
      return app::callSocketFactory(ref.read(app::sessionStorageProvider), clock.timers());
    }));
    // The user has no memberships in `me`, so the organisation that the chat providers work for is
    // set here.
    h.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
  }
  // The container goes first, while server and clock still exist; the wait then lets tasks that it
  // left behind finish before the members are destroyed.
  ~IncomingListenerTest() override {
    h.dropContainer();
    LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  }

  std::shared_ptr<app::VoipIncomingListener> listener() { return h.container().read(app::voipIncomingProvider); }
  // Restores the session from the token store, so storeTokens has to come before it.
  void signIn() { h.run(h.controller()->restore()); }
  void signOut() {
    h.run(h.controller()->forceLogout());
    LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  }
  // Counts the sockets accepted so far, not those open now: after two openings and a sign-out the
  // count is still 2. The second wait lets the tasks behind the opening finish.
  bool socketsReach(std::size_t count) {
    return LoopbackServer::waitUntil([&] { return h.server.webSocketCount() == count; }) &&
           LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  }
  // Throws when that handshake has not arrived yet, so wait with socketsReach first.
  std::string offered(std::size_t handshake) {
    return h.server.webSocketHandshakes().at(handshake).header("Sec-WebSocket-Protocol").value_or("<none>");
  }
  // Turns of the loop with nothing left to do, so that a socket that should not open
  // would have had every chance to.
  static void settle() {
    LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
    // The condition cannot hold, so this turns the loop for the whole 50 ms.
    LoopbackServer::waitUntil([] { return false; }, 50ms);
  }

  std::string me = kMe;
  testsupport::LogCapture logs;
  // Declared before the harness and so destroyed after it, because the sockets that the container
  // makes use this clock's timers.
  sync_testing::ManualClock clock;
  apptest::AuthHarness h;
};

}  // namespace listener_testing

using listener_testing::IncomingListenerTest;

TEST_F(IncomingListenerTest, OpensWhenSignedInReopensAfterALossAndClosesAtSignOut) {
  h.storeTokens("access-1", "refresh-1");
  // Reading the provider builds the listener before the sign-in, so what follows shows that it
  // reacts to the change of state. The stored tokens alone must not open a socket.
  auto held = listener();
  settle();
  EXPECT_EQ(h.server.webSocketCount(), 0u) << "nobody signed in yet";

  signIn();
  ASSERT_TRUE(socketsReach(1));
  EXPECT_EQ(h.server.webSocketHandshakes()[0].path, "/ws");
  EXPECT_EQ(offered(0), "ruruzidi.v1, bearer.access-1");
  EXPECT_EQ(h.server.webSocketProtocol(0), "ruruzidi.v1");
  EXPECT_TRUE(held->holdsSocket());

  h.server.closeWebSockets(1011, "restart");
  // The loss has to leave exactly one timer of 1 s on the manual clock. Advancing before it is
  // registered would move the time past nothing, and the reopening would not come.
  ASSERT_TRUE(
      LoopbackServer::waitUntil([&] { return clock.pendingDelays() == std::vector{std::chrono::milliseconds(1s)}; }));
  clock.advance(1s);
  ASSERT_TRUE(socketsReach(2)) << "reopened after the socket's back-off";
  EXPECT_EQ(offered(1), "ruruzidi.v1, bearer.access-1");

  signOut();
  EXPECT_FALSE(held->holdsSocket());
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return h.server.webSocketCloses().size() == 2; }))
      << "the reopened socket is closed";
  // No back-off is left behind, so the minute that follows has no timer to fire.
  EXPECT_EQ(clock.pendingCount(), 0u);
  clock.advance(60s);
  settle();
  EXPECT_EQ(h.server.webSocketCount(), 2u) << "nothing reopens after the sign-out";

  // signIn restores from the store, so the tokens are written again after the forced logout.
  h.storeTokens("access-1", "refresh-1");
  signIn();
  ASSERT_TRUE(socketsReach(3)) << "a new sign-in opens anew";
  h.dropContainer();
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return h.server.webSocketCloses().size() == 3; }))
      << "closed with the container";

  // The token travels in a handshake header, so the captured log lines are searched for its text.
  for (const std::string& line : logs.startingWith(""))
    EXPECT_EQ(line.find("access-1"), std::string::npos) << "the token in the log: " << line;
}

TEST_F(IncomingListenerTest, NoSocketWithoutAStoredTokenUntilASignInStoresOne) {
  h.storeTokens("", "refresh-1");
  auto held = listener();
  signIn();
  // Checked first, so that the absent socket cannot be explained by a sign-in that failed.
  ASSERT_EQ(h.state().status, app::AuthStatus::authenticated);
  settle();
  EXPECT_EQ(h.server.webSocketCount(), 0u);
  EXPECT_FALSE(held->holdsSocket());

  // The status is authenticated before and after this login. The added language makes the new
  // state differ from the old one, which is checked before the wait for the socket.
  me = R"({"user":{"id":"u1","email":"sam@tolbrenn.dz","preferredLanguage":"fr"},"memberships":[]})";
  ASSERT_TRUE(h.run(h.controller()->login("sam@tolbrenn.dz", "pw")).isSuccess());
  ASSERT_EQ(h.state().preferredLanguage, std::optional<std::string>("fr")) << "a new signed-in state";
  ASSERT_TRUE(socketsReach(1));
  EXPECT_EQ(offered(0), "ruruzidi.v1, bearer.access-2");
}

TEST_F(IncomingListenerTest, ChangeNoticesReachTheSyncStreamAndChatEventsReloadTheChatList) {
  h.storeTokens();
  auto& c = h.container();
  std::vector<std::string> cursors;
  // Subscribed before the socket opens, so that the first notice already has a receiver.
  auto changes = c.read(app::realtimeChangesProvider)->listen([&](const app::RealtimeChange& change) {
    cursors.push_back(change.orgId + " " + change.cursor);
  });
  auto unread = c.listen(
      app::chatUnreadCountProvider, [](auto, auto) {}, true);
  auto feed = c.listen(
      app::chatLiveProvider, [](auto, auto) {}, true);
  listener();
  signIn();
  ASSERT_TRUE(socketsReach(1));
  ASSERT_TRUE(h.server.waitForRequests(1));
  // The first load must be counted before the event is sent; otherwise the second request could
  // not be told from it.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return h.server.countOf("GET", "/api/v1/conversations") == 1; }));

  h.server.sendWebSocketText(R"({"type": "change", "orgId": "o1", "cursor": 42})");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !cursors.empty(); }));
  // The cursor is sent as the number 42 and arrives as text.
  EXPECT_EQ(cursors, std::vector<std::string>{"o1 42"});

  // Conversation k1 is not in the loaded list, which is empty; an event for organisation o1 is
  // enough to reload it.
  h.server.sendWebSocketText(
      R"({"type": "comms", "event": {"type": "message.created", "orgId": "o1", "payload": {"conversationId": "k1"}}})");
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return h.server.countOf("GET", "/api/v1/conversations") == 2; }))
      << "the chat list reloads on the event, without polling";

  signOut();
  h.server.sendWebSocketText(R"({"type": "change", "orgId": "o1", "cursor": 43})");
  settle();
  EXPECT_EQ(cursors.size(), 1u) << "nothing arrives after the sign-out";
}

namespace listener_testing {

// A token store whose answers wait for the test's word.
struct HeldTokens {
  // One gate serves all reads: once it is completed, a later read passes straight through.
  fw::Completer<void> gate;
  std::string token = "access-1";
  // Counted before the wait, so a test can see that a start has reached the token read while it is
  // still held there.
  int reads = 0;
};

// Takes the shared pointer by value, so the suspended coroutine keeps the store alive.
fw::Task<std::optional<std::string>> heldToken(std::shared_ptr<HeldTokens> tokens) {
  ++tokens->reads;
  co_await tokens->gate.wait();
  co_return tokens->token;
}

// The by-value parameter keeps the listener alive while the start is suspended; stopOf does the
// same.
fw::Task<void> startOf(std::shared_ptr<app::VoipIncomingListener> listener) { co_await listener->start(); }
fw::Task<void> stopOf(std::shared_ptr<app::VoipIncomingListener> listener) { co_await listener->stop(); }

class ListenerAloneTest : public ::testing::Test {
 protected:
  ListenerAloneTest() {
    server.acceptWebSocket("/ws", {"ruruzidi.v1"});
    app::VoipIncomingListener::Services services;
    // Calls a coroutine function instead of being one: the pointer is copied into that coroutine's
    // own frame and does not depend on this lambda.
    services.readAccess = [t = tokens] { return heldToken(t); };
    services.baseUrl = server.url("/api/v1");
    services.makeSocket = [this](const std::string& baseUrl, const std::string& token) {
      app::CallSignaling::Options options;
      options.baseUrl = baseUrl;
      options.token = token;
      options.timers = clock.timers();
      return std::shared_ptr<app::CallSignalingHandle>(std::make_shared<app::CallSignaling>(std::move(options)));
    };
    services.changes = std::make_shared<app::BroadcastController<app::RealtimeChange>>();
    services.comms = std::make_shared<app::BroadcastController<app::CommsFrame>>();
    listener = std::make_shared<app::VoipIncomingListener>(std::move(services));
  }
  ~ListenerAloneTest() override {
    // A start still held at the gate could not finish, and the wait for detached tasks below would
    // not reach zero. The check avoids completing the gate twice.
    if (!tokens->gate.isCompleted()) tokens->gate.complete();
    fw::runSync(listener->stop());
    LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  }
  // Spawned rather than run to its end, because the start waits at a gate that the test opens
  // later.
  void spawnStart() { fw::spawn(startOf(listener), "test start: "); }
  bool drained() {
    return LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  }

  LoopbackServer server;
  sync_testing::ManualClock clock;
  std::shared_ptr<HeldTokens> tokens = std::make_shared<HeldTokens>();
  std::shared_ptr<app::VoipIncomingListener> listener;
};

}  // namespace listener_testing

using listener_testing::ListenerAloneTest;

TEST_F(ListenerAloneTest, OverlappingStartsShareOneStartAndOneSocket) {
  spawnStart();
  spawnStart();
  spawnStart();
  // With the gate closed, three starts have led to one read: the other two wait for the first
  // instead of reading for themselves.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return tokens->reads == 1; }));
  tokens->gate.complete();
  ASSERT_TRUE(drained());
  EXPECT_EQ(server.webSocketCount(), 1u);
  EXPECT_EQ(tokens->reads, 1) << "the later starts found the socket held";
  fw::runSync(listener->start());
  EXPECT_EQ(server.webSocketCount(), 1u);
}

// The first start reads the token and waits, then a stop and a second start arrive. When the gate
// opens, the first start must give up without a socket, while the second reads again and opens
// one: two reads, one socket.
TEST_F(ListenerAloneTest, AStopDuringTheTokenReadWinsAndALaterStartStillOpens) {
  spawnStart();
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return tokens->reads == 1; }));
  fw::spawn(listener_testing::stopOf(listener), "test stop: ");
  spawnStart();  // signed in again while the first start still waits for the token
  // Gives the stop and the second start time to run up to their own waits before the gate opens.
  LoopbackServer::waitUntil([] { return false; }, 20ms);
  tokens->gate.complete();
  ASSERT_TRUE(drained());
  EXPECT_EQ(tokens->reads, 2) << "the second start read the token again";
  EXPECT_EQ(server.webSocketCount(), 1u) << "one socket, for the second sign-in";
  EXPECT_TRUE(listener->holdsSocket());

  fw::runSync(listener->stop());
  EXPECT_FALSE(listener->holdsSocket());
  // One close matches the one socket opened; the start that was stopped has none to close.
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return server.webSocketCloses().size() == 1; }));
}
