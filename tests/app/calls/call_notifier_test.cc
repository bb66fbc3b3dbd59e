// The call notifier in a container wired like the application's, over a scripted
// loopback server: the call's socket, media and notice player are test doubles; the
// listener's socket is a real one against the server's "/ws".
#include <async/completer.h>
#include <async/run_sync.h>
#include <async/spawn.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "base/session/session_storage_provider.h"
#include "data/calls/call_socket_factory.h"
#include "data/calls/pending_call_answer_provider.h"
#include "data/calls/voip_call_notifier.h"
#include "data/orgs/org_providers.h"
#include "fake_webrtc_engine.h"
#include "features/calls/voip_incoming_provider.h"

namespace {

using app::CallPhase;
using testsupport::LoopbackReply;
using namespace std::chrono_literals;

constexpr const char* kMe = R"({"user":{"id":"me","email":"sam@tolbrenn.dz"},"memberships":[]})";

class SilentSocket : public app::CallSignalingHandle {
 public:
  fw::Task<bool> connect() override { co_return true; }
  fw::Task<void> close() override { co_return; }
  void sendRelay(std::string, fw::Json, std::optional<std::string>, std::string) override {}
  app::BroadcastController<app::CallSignal>& signals() override { return signals_; }
  app::BroadcastController<app::RealtimeChange>& changes() override { return changes_; }
  app::BroadcastController<app::CommsFrame>& comms() override { return comms_; }

 private:
  app::BroadcastController<app::CallSignal> signals_;
  app::BroadcastController<app::RealtimeChange> changes_;
  app::BroadcastController<app::CommsFrame> comms_;
};

class QuietNotice : public app::CallNoticePlayer {
 public:
  fw::Task<void> play(std::string) override { co_return; }
  fw::Task<void> stop() override { co_return; }
};

class CallNotifierTest : public ::testing::Test {
 protected:
  explicit CallNotifierTest(bool realSockets = false) {
    h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
    h.server.on("GET", "/api/v1/conversations", LoopbackReply::json(200, R"({"conversations":[]})"));
    h.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    if (!realSockets)
      h.extraOverrides.push_back(app::callSocketFactoryProvider.overrideWith([this](fw::Ref&) -> app::CallSocketFactory {
        return [this](const std::string&, const std::string&) {
          ++sockets;
          return std::make_shared<SilentSocket>();
        };
      }));
    else
      h.extraOverrides.push_back(app::callSocketFactoryProvider.overrideWith([this](fw::Ref& ref) {
        return app::callSocketFactory(ref.read(app::sessionStorageProvider), clock.timers());
      }));
    h.extraOverrides.push_back(app::callMediaFactoryProvider.overrideWith([this](fw::Ref&) -> app::CallMediaFactory {
      return [this] { return std::make_shared<app::WebRtcCallMedia>(engine.messenger); };
    }));
    h.extraOverrides.push_back(app::callNoticePlayerProvider.overrideWith(
        [](fw::Ref&) -> app::CallNoticePlayerFactory { return [] { return std::make_shared<QuietNotice>(); }; }));
    h.extraOverrides.push_back(app::callPlatformProvider.overrideWith([this](fw::Ref&) {
      return std::shared_ptr<app::CallPlatformHandle>(
          std::make_shared<app::CallPlatform>([this] { return &platformMessenger; }));
    }));
    h.storeTokens();
  }
  ~CallNotifierTest() override {
    h.dropContainer();
    settle();
  }
  void signIn() { h.run(h.controller()->restore()); }
  std::shared_ptr<app::VoipCallNotifier> notifier() { return h.container().read(app::voipCallProvider.notifier()); }
  void settle() {
    for (int i = 0; i < 3; ++i) {
      fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; }, 5s);
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
    }
  }
  int requests(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : h.server.requests()) n += r.method == method && r.path == path;
    return n;
  }
  app::CallRing ringOf(std::string callId) {
    app::CallRing r;
    r.callId = std::move(callId);
    r.callerId = "u2";
    r.callerName = "Amina";
    return r;
  }

  apptest::AuthHarness h;
  sync_testing::ManualClock clock;
  calls_testing::FakeEngine engine;
  engine::Messenger platformMessenger;
  int sockets = 0;
};

TEST_F(CallNotifierTest, PlacingNeedsAnIdAndAFreeLine) {
  signIn();
  h.server.on("POST", "/api/v1/calls",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"ringing","callerId":"me","calleeId":"u2"}})"));
  fw::runSync(notifier()->place(""));
  EXPECT_FALSE(notifier()->state());
  // Two placements in one turn leave one controller and one socket.
  fw::spawn(notifier()->place("u2"), "test: ");
  fw::spawn(notifier()->place("u3"), "test: ");
  settle();
  ASSERT_TRUE(notifier()->state());
  EXPECT_EQ(notifier()->state()->phase, CallPhase::outgoing);
  EXPECT_EQ(notifier()->state()->callId, "c1");
  EXPECT_EQ(sockets, 1);
  EXPECT_EQ(requests("POST", "/api/v1/calls"), 1);
  fw::runSync(notifier()->hangUp());
  settle();
  EXPECT_EQ(notifier()->state()->phase, CallPhase::ended);
  // An ended call still held keeps the line until it is cleared.
  fw::runSync(notifier()->place("u3"));
  EXPECT_EQ(sockets, 1);
  notifier()->clear();
  EXPECT_FALSE(notifier()->state());
  EXPECT_TRUE(fw::runSync(notifier()->candidates()).empty());
}

TEST_F(CallNotifierTest, RingingIsBusyWhileACallRunsAndReplacesAnEndedOne) {
  signIn();
  fw::runSync(notifier()->ring(ringOf("c1")));
  ASSERT_TRUE(notifier()->state());
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming);
  EXPECT_EQ(notifier()->state()->remoteName, "Amina");
  fw::runSync(notifier()->ring(ringOf("c2")));
  EXPECT_EQ(notifier()->state()->callId, "c1") << "the line is busy";
  fw::runSync(notifier()->stopRinging("c1"));
  EXPECT_EQ(notifier()->state()->phase, CallPhase::ended);
  fw::runSync(notifier()->ring(ringOf("c2")));
  EXPECT_EQ(notifier()->state()->callId, "c2");
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming);
  // Two rings in one turn leave one controller.
  notifier()->clear();
  const int before = sockets;
  fw::spawn(notifier()->ring(ringOf("c3")), "test: ");
  fw::spawn(notifier()->ring(ringOf("c4")), "test: ");
  settle();
  EXPECT_EQ(sockets, before + 1);
  EXPECT_EQ(notifier()->state()->callId, "c3");
}

TEST_F(CallNotifierTest, ACustomerCallOnTheStaffSideShowsTheCustomerAndNoConsent) {
  signIn();
  auto r = ringOf("c1");
  r.kind = "customer";
  r.customerName = "  Béton Nord  ";
  r.consentPending = true;
  fw::runSync(notifier()->ring(r));
  EXPECT_EQ(notifier()->state()->remoteName, "Béton Nord");
  EXPECT_FALSE(notifier()->state()->consentPending);
}

TEST_F(CallNotifierTest, TheNotificationsAnswerAndAClickInOneTurnSendOneAccept) {
  signIn();
  h.server.on("POST", "/api/v1/calls/c1/accept",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"accepted","callerId":"u2","calleeId":"me"}})"));
  h.container().read(app::pendingCallAnswerProvider.notifier())->set(std::string("c9"));
  fw::runSync(notifier()->ring(ringOf("c1")));
  EXPECT_EQ(h.container().read(app::pendingCallAnswerProvider), std::optional<std::string>("c9"))
      << "a value for another call stays";
  h.container().read(app::pendingCallAnswerProvider.notifier())->set(std::string("c1"));
  fw::spawn(notifier()->answer(false), "test: ");
  settle();
  EXPECT_FALSE(h.container().read(app::pendingCallAnswerProvider));
  EXPECT_EQ(requests("POST", "/api/v1/calls/c1/accept"), 1);
  EXPECT_EQ(notifier()->state()->phase, CallPhase::connecting);
  for (const auto& r : h.server.requests())
    if (r.path == "/api/v1/calls/c1/accept") EXPECT_EQ(r.body, R"({"record":false})");
}

TEST_F(CallNotifierTest, RingingFromACallId) {
  signIn();
  h.server.on("GET", "/api/v1/calls/c-ended",
              LoopbackReply::json(200, R"({"call":{"id":"c-ended","status":"ended","callerId":"u2","calleeId":"me"}})"));
  h.server.on("GET", "/api/v1/calls/c-invite",
              LoopbackReply::json(200, R"({"call":{"id":"c-invite","status":"accepted","callerId":"u2",)"
                                       R"("calleeId":"u3","targetUserIds":["me"],"callerName":"Amina"}})"));
  fw::runSync(notifier()->ringFromCallId("c-ended"));
  EXPECT_FALSE(notifier()->state());
  fw::runSync(notifier()->ringFromCallId("c-missing"));
  EXPECT_FALSE(notifier()->state());
  fw::runSync(notifier()->ringFromCallId("c-invite"));
  ASSERT_TRUE(notifier()->state());
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming);
  EXPECT_TRUE(notifier()->state()->invite);
  EXPECT_EQ(notifier()->state()->remoteUserId, "u2");
}

class IncomingCallTest : public CallNotifierTest {
 protected:
  IncomingCallTest() : CallNotifierTest(true) { h.server.acceptWebSocket("/ws", {"ruruzidi.v1"}); }
};

// A "call.incoming" frame on the signed-in application's socket rings the call.
TEST_F(IncomingCallTest, AnIncomingFrameOnTheListenersSocketRings) {
  (void)h.container().read(app::voipIncomingProvider);
  signIn();
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return h.server.webSocketCount() == 1; }));
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; }));
  h.server.sendWebSocketText(
      R"({"type":"call.incoming","payload":{"callId":"c7","callerId":"u2","callerName":"Amina"}})");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return notifier()->state().has_value(); }));
  EXPECT_EQ(notifier()->state()->callId, "c7");
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming);
  EXPECT_EQ(notifier()->state()->remoteName, "Amina");
  // A second ring while this one rings is not taken.
  h.server.sendWebSocketText(R"({"type":"call.incoming","payload":{"callId":"c8","callerId":"u3"}})");
  settle();
  EXPECT_EQ(notifier()->state()->callId, "c7");
}

}  // namespace
