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
#include "app/support/label_pages.h"
#include "base/session/session_storage_provider.h"
#include "data/calls/call_socket_factory.h"
#include "data/calls/pending_call_answer_provider.h"
#include "data/calls/voip_call_notifier.h"
#include "data/orgs/org_providers.h"
#include "fake_webrtc_engine.h"
#include "features/calls/voip_incoming_provider.h"
#include "base/api/api_provider.h"
#include "base/platform/app_lifecycle.h"
#include "data/calls/held_call_file.h"
#include "data/chat/chat_providers.h"
#include "data/notifications/call_push_source.h"
#include "navigation/router/router_provider.h"
#include "support/map_test_support.h"
#include <router/router.h>

namespace {

using app::CallPhase;
using testsupport::LoopbackReply;
using namespace std::chrono_literals;

// The id "me" is what the scripted calls name as callerId, calleeId or in targetUserIds. The
// memberships are empty, so the organisation comes from the fixture's override, "o1".
constexpr const char* kMe = R"({"user":{"id":"me","email":"sam@tolbrenn.dz"},"memberships":[]})";

// Connects at once, drops what is sent and emits nothing on its three streams. A call over it
// therefore hears nothing from the other side, and its phase moves on scripted HTTP replies and
// the test's own calls alone.
class SilentSocket : public app::CallSignalingHandle {
 public:
  fw::Task<bool> connect() override { co_return true; }
  fw::Task<void> close() override { co_return; }
  void sendRelay(std::string, fw::Json, std::optional<std::string>, std::string) override {}
  app::BroadcastController<app::CallSignal>& signals() override { return signals_; }
  app::BroadcastController<app::RealtimeChange>& changes() override { return changes_; }
  app::BroadcastController<app::CommsFrame>& comms() override { return comms_; }

 private:
  // The accessors hand out references to these controllers, so a subscription depends on the
  // socket that owns them staying alive.
  app::BroadcastController<app::CallSignal> signals_;
  app::BroadcastController<app::RealtimeChange> changes_;
  app::BroadcastController<app::CommsFrame> comms_;
};

// Both tasks finish at once, so whatever waits for a notice to end goes straight on and no audio
// output is needed.
class QuietNotice : public app::CallNoticePlayer {
 public:
  fw::Task<void> play(std::string) override { co_return; }
  fw::Task<void> stop() override { co_return; }
};

// Collects the overrides in its constructor and lets the container be made later, when a test
// first uses it. Derived constructors and test bodies can still add overrides until then, which is
// why they do so before signIn().
class CallNotifierTest : public ::testing::Test {
 protected:
  // With realSockets the call's own socket comes from the application's factory, on the manual
  // clock, and the sockets counter stays at 0. Without it a SilentSocket is handed out and
  // counted.
  explicit CallNotifierTest(bool realSockets = false) {
    h.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
    h.server.on("GET", "/api/v1/conversations", LoopbackReply::json(200, R"({"conversations":[]})"));
    h.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    if (!realSockets)
      h.extraOverrides.push_back(app::callSocketFactoryProvider.overrideWith([this](fw::Ref&) -> app::CallSocketFactory {
        // Counting here counts the controllers too, as far as they ask for a socket: two calls
        // that slip past each other show up as 2.
        return [this](const std::string&, const std::string&) {
          ++sockets;
          return std::make_shared<SilentSocket>();
        };
      }));
    else
      h.extraOverrides.push_back(app::callSocketFactoryProvider.overrideWith([this](fw::Ref& ref) {
        return app::callSocketFactory(ref.read(app::sessionStorageProvider), clock.timers());
      }));
    // The media and the microphone check below both go through the fake engine's messenger, so
    // setting engine.audioInput is enough to take the microphone away from the whole call side.
    h.extraOverrides.push_back(app::callMediaFactoryProvider.overrideWith([this](fw::Ref&) -> app::CallMediaFactory {
      return [this] { return std::make_shared<app::WebRtcCallMedia>(engine.messenger); };
    }));
    h.extraOverrides.push_back(app::microphoneCheckProvider.overrideWith([this](fw::Ref&) -> app::MicrophoneCheck {
      return [this] { return app::microphoneStarts(&engine.messenger); };
    }));
    h.extraOverrides.push_back(app::callNoticePlayerProvider.overrideWith(
        [](fw::Ref&) -> app::CallNoticePlayerFactory { return [] { return std::make_shared<QuietNotice>(); }; }));
    // The messenger is looked up through a function, and the override below reads the platform
    // field when the provider is built, not here. A test that assigns the field before the
    // container exists gets its own platform used.
    platform = std::make_shared<app::CallPlatform>([this] { return &platformMessenger; });
    h.extraOverrides.push_back(app::callPlatformProvider.overrideWith([this](fw::Ref&) { return platform; }));
    // The stored tokens are what restore() finds in signIn(); a test that logs out has to store
    // them again before it signs in once more.
    h.storeTokens();
  }
  // The container's objects use the clock, the engine and the messenger, which are declared after
  // h and so destroyed before it. Dropping the container here and letting its last tasks run out
  // keeps those members alive for as long as they are used.
  ~CallNotifierTest() override {
    h.dropContainer();
    settle();
  }
  void signIn() { h.run(h.controller()->restore()); }
  std::shared_ptr<app::VoipCallNotifier> notifier() { return h.container().read(app::voipCallProvider.notifier()); }
  // Waits for the detached tasks, then runs what is ready on the main context. That can start new
  // tasks, hence three rounds. A round that reaches its 5 s limit does not fail by itself; the
  // expectations after it do.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; }, 5s);
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
    }
  }
  // The comparison adds 1 for a match on both method and exact path, so "/api/v1/calls" does not
  // count "/api/v1/calls/c1/accept".
  int requests(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : h.server.requests()) n += r.method == method && r.path == path;
    return n;
  }
  // A plain ring from u2. The kind, recording and consent fields keep their defaults, and the
  // tests that need others set them on the returned value.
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
  std::shared_ptr<app::CallPlatformHandle> platform;  // a test may put its own before the container is made
  int sockets = 0;
};

TEST_F(CallNotifierTest, PlacingNeedsAnIdAndAFreeLine) {
  signIn();
  h.server.on("POST", "/api/v1/calls",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"ringing","callerId":"me","calleeId":"u2"}})"));
  // An empty id has to leave the state unset, not as an ended call with an error.
  fw::runSync(notifier()->place(""));
  EXPECT_FALSE(notifier()->state());
  // Two placements in one turn leave one controller and one socket.
  fw::spawn(notifier()->place("u2"), "test: ");
  // Started before settle() lets the first placement finish, so the line must count as taken from
  // the start of a placement and not from the server's reply. One POST and one socket show that
  // the second attempt stopped early.
  fw::spawn(notifier()->place("u3"), "test: ");
  settle();
  ASSERT_TRUE(notifier()->state());
  EXPECT_EQ(notifier()->state()->phase, CallPhase::outgoing);
  EXPECT_EQ(notifier()->state()->callId, "c1");
  EXPECT_EQ(sockets, 1);
  EXPECT_EQ(requests("POST", "/api/v1/calls"), 1);
  // No reply is scripted for ending c1 in this test, and the phase has to reach ended all the
  // same.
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

TEST_F(CallNotifierTest, WithoutAMicrophoneTheUserIsToldBeforeAnyCall) {
  signIn();
  h.server.on("POST", "/api/v1/calls",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"ringing","callerId":"me","calleeId":"u2"}})"));
  h.server.on("POST", "/api/v1/calls/c2/accept",
              LoopbackReply::json(200, R"({"call":{"id":"c2","status":"accepted","callerId":"u2","calleeId":"me"}})"));
  // Set before placing, because the check comes ahead of the POST: the expectations below want
  // neither a request nor a socket.
  engine.audioInput = false;
  fw::runSync(notifier()->place("u2"));
  settle();
  ASSERT_TRUE(notifier()->state());
  EXPECT_EQ(notifier()->state()->phase, CallPhase::ended);
  EXPECT_EQ(notifier()->state()->errorKey, "voipMicDenied");
  EXPECT_EQ(requests("POST", "/api/v1/calls"), 0) << "no call is placed";
  EXPECT_EQ(sockets, 0);
  // The ended state here carries just the error, with no controller behind it. The ring for c2
  // below takes its place without a clear().
  EXPECT_FALSE(notifier()->holdsController());

  fw::runSync(notifier()->ring(ringOf("c2")));
  fw::runSync(notifier()->answer(false));
  settle();
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming) << "the call keeps ringing";
  EXPECT_EQ(notifier()->state()->errorKey, "voipMicDenied");
  // The accept route is scripted from the start, so a count of 0 means the notifier held the
  // request back. Keeping the phase at incoming is what lets the same answer be tried again.
  EXPECT_EQ(requests("POST", "/api/v1/calls/c2/accept"), 0);

  engine.audioInput = true;
  // The same call as before, now with a microphone. It works without a new ring, which shows that
  // the failed answer used nothing up.
  fw::runSync(notifier()->answer(false));
  settle();
  EXPECT_EQ(requests("POST", "/api/v1/calls/c2/accept"), 1) << "with a microphone the call is answered";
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
  // No clear() comes before this ring. An ended call gives way to a ring, while place() is refused
  // until the state is cleared.
  fw::runSync(notifier()->ring(ringOf("c2")));
  EXPECT_EQ(notifier()->state()->callId, "c2");
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming);
  // Two rings in one turn leave one controller.
  notifier()->clear();
  // The counter runs through the whole test, so the two rings are measured from here: one more
  // socket means one controller, and c3, started first, is the one that keeps the line.
  const int before = sockets;
  fw::spawn(notifier()->ring(ringOf("c3")), "test: ");
  fw::spawn(notifier()->ring(ringOf("c4")), "test: ");
  settle();
  EXPECT_EQ(sockets, before + 1);
  EXPECT_EQ(notifier()->state()->callId, "c3");
}

// The customer override is left alone, so this is the staff side. The trimmed customer name wins
// over the caller's "Amina" from ringOf(), and the pending consent is dropped, as it is the
// customer who has to give it.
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
  // An answer waiting for c9 must neither answer c1 nor be used up by its ring.
  h.container().read(app::pendingCallAnswerProvider.notifier())->set(std::string("c9"));
  fw::runSync(notifier()->ring(ringOf("c1")));
  EXPECT_EQ(h.container().read(app::pendingCallAnswerProvider), std::optional<std::string>("c9"))
      << "a value for another call stays";
  // Set while c1 already rings, this asks for an answer by itself, and the next line asks again in
  // the same turn. One accept request shows that the two meet in a single answer, and the value is
  // cleared once it is taken.
  h.container().read(app::pendingCallAnswerProvider.notifier())->set(std::string("c1"));
  fw::spawn(notifier()->answer(false), "test: ");
  settle();
  EXPECT_FALSE(h.container().read(app::pendingCallAnswerProvider));
  EXPECT_EQ(requests("POST", "/api/v1/calls/c1/accept"), 1);
  EXPECT_EQ(notifier()->state()->phase, CallPhase::connecting);
  // The body holds record false because neither the ring nor the answer asked for recording.
  for (const auto& r : h.server.requests())
    if (r.path == "/api/v1/calls/c1/accept") EXPECT_EQ(r.body, R"({"record":false})");
}

// The customer side: a ring with consent pending is not answered from a notification tap;
// answering gives the consent and records whatever the answer said.
TEST_F(CallNotifierTest, TheCustomerSideAnswersWithConsentPendingByGivingIt) {
  // Has to come before signIn(), which makes the container. It moves the requests to the
  // "/api/v1/client" paths scripted below.
  h.extraOverrides.push_back(app::callAsCustomerProvider.overrideWithValue(true));
  signIn();
  h.server.on("POST", "/api/v1/client/calls/c1/accept",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"accepted","callerId":"u2","calleeId":"me",)"
                                       R"("kind":"customer"}})"));
  h.server.on("POST", "/api/v1/client/call-consent",
              LoopbackReply::json(200, R"({"required":true,"consent":{"lang":"fr"}})"));
  auto r = ringOf("c1");
  r.kind = "customer";
  r.record = true;
  r.consentPending = true;
  // The tap is already waiting when the ring comes. It is cleared without an accept being sent, so
  // it cannot answer the call later, once the consent is given.
  h.container().read(app::pendingCallAnswerProvider.notifier())->set(std::string("c1"));
  fw::runSync(notifier()->ring(r));
  settle();
  EXPECT_TRUE(notifier()->state()->consentPending);
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming) << "a tap does not answer while consent is awaited";
  EXPECT_FALSE(h.container().read(app::pendingCallAnswerProvider));
  EXPECT_EQ(requests("POST", "/api/v1/client/calls/c1/accept"), 0);

  // The argument says not to record, yet the body checked below must say record true: the ring
  // asked for recording, and answering with consent pending counts as agreeing to it.
  fw::runSync(notifier()->answer(false));
  settle();
  EXPECT_EQ(requests("POST", "/api/v1/client/call-consent"), 1);
  ASSERT_EQ(requests("POST", "/api/v1/client/calls/c1/accept"), 1);
  for (const auto& req : h.server.requests())
    if (req.path == "/api/v1/client/calls/c1/accept") EXPECT_EQ(req.body, R"({"record":true})");
}

// Without consent pending, the same tap answers at once and without recording.
TEST_F(CallNotifierTest, ANotificationTapAnswersARingWithoutConsentPending) {
  signIn();
  h.server.on("POST", "/api/v1/calls/c1/accept",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"accepted","callerId":"u2","calleeId":"me"}})"));
  // Set before the ring, where the test with c9 and c1 sets the matching value during it. ring()
  // therefore has to look for a value that is already there as well as the notifier reacting to a
  // new one.
  h.container().read(app::pendingCallAnswerProvider.notifier())->set(std::string("c1"));
  fw::runSync(notifier()->ring(ringOf("c1")));
  settle();
  ASSERT_EQ(requests("POST", "/api/v1/calls/c1/accept"), 1);
  EXPECT_EQ(notifier()->state()->phase, CallPhase::connecting);
}

TEST_F(CallNotifierTest, RingingFromACallId) {
  signIn();
  h.server.on("GET", "/api/v1/calls/c-ended",
              LoopbackReply::json(200, R"({"call":{"id":"c-ended","status":"ended","callerId":"u2","calleeId":"me"}})"));
  // The call is already accepted and its callee is u3, so neither would make it ring here. It
  // rings because "me" is among targetUserIds, which also marks it as an invite; the remote side
  // is the caller, u2.
  h.server.on("GET", "/api/v1/calls/c-invite",
              LoopbackReply::json(200, R"({"call":{"id":"c-invite","status":"accepted","callerId":"u2",)"
                                       R"("calleeId":"u3","targetUserIds":["me"],"callerName":"Amina"}})"));
  fw::runSync(notifier()->ringFromCallId("c-ended"));
  EXPECT_FALSE(notifier()->state());
  // No route is scripted for this id. The failed lookup has to end quietly, with no state and no
  // exception out of runSync().
  fw::runSync(notifier()->ringFromCallId("c-missing"));
  EXPECT_FALSE(notifier()->state());
  fw::runSync(notifier()->ringFromCallId("c-invite"));
  ASSERT_TRUE(notifier()->state());
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming);
  EXPECT_TRUE(notifier()->state()->invite);
  EXPECT_EQ(notifier()->state()->remoteUserId, "u2");
}

// Passes true so that the real socket factory stays in use, and lets the server take a WebSocket
// on "/ws" before any test signs in.
class IncomingCallTest : public CallNotifierTest {
 protected:
  IncomingCallTest() : CallNotifierTest(true) { h.server.acceptWebSocket("/ws", {"ruruzidi.v1"}); }
};

// A "call.incoming" frame on the signed-in application's socket rings the call.
TEST_F(IncomingCallTest, AnIncomingFrameOnTheListenersSocketRings) {
  (void)h.container().read(app::voipIncomingProvider);
  // The listener's provider is read before the sign-in, so the listener is there when the session
  // appears and its connection follows from that.
  signIn();
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return h.server.webSocketCount() == 1; }));
  // The count shows that the server took the connection, not that the client side has finished
  // starting. Waiting for the detached tasks as well keeps the frame from arriving before the
  // listener is ready.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; }));
  h.server.sendWebSocketText(
      R"({"type":"call.incoming","payload":{"callId":"c7","callerId":"u2","callerName":"Amina"}})");
  // A frame on its way is not a detached task, so settle() could return before it arrives. Waiting
  // for the state itself avoids that.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return notifier()->state().has_value(); }));
  EXPECT_EQ(notifier()->state()->callId, "c7");
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming);
  EXPECT_EQ(notifier()->state()->remoteName, "Amina");
  // A second ring while this one rings is not taken.
  h.server.sendWebSocketText(R"({"type":"call.incoming","payload":{"callId":"c8","callerId":"u3"}})");
  settle();
  EXPECT_EQ(notifier()->state()->callId, "c7");
}


// Pushes that the test hands over, as the push service would.
class TestPushes : public app::CallPushSource {
 public:
  // The second callback is dropped, so a subscriber is not told of an end of the stream. Events
  // come when a test calls emit() on the broadcasts below.
  fw::Subscription callPushStream(std::function<void(const app::CallPush&)> onEvent,
                                  std::function<void()>) const override {
    return calls.subscribe(std::move(onEvent));
  }
  fw::Subscription callCancelledPushStream(std::function<void(const std::string&)> onEvent,
                                           std::function<void()>) const override {
    return cancelled.subscribe(std::move(onEvent));
  }
  // Mutable because the overriding methods are const, and public because the tests emit on them
  // directly.
  mutable fw::Broadcast<app::CallPush> calls;
  mutable fw::Broadcast<std::string> cancelled;
};

// The listener as the container builds it, with a handler on the calls channel that
// records each method, the test's pushes, lifecycle and router, and a held call file in
// a temporary directory.
class ListenerCallsTest : public IncomingCallTest {
 protected:
  ListenerCallsTest() {
    // The base fixture's CallPlatform sends through this same messenger, so its calls on the
    // channel end up here.
    platformMessenger.setMethodHandler(app::CallPlatform::kChannel,
                                       [this](const std::string& method, const nlohmann::json& arguments,
                                              engine::MethodReply reply) {
                                         // A call is kept as its name, or as its name, a space and
                                         // its arguments as JSON, for example setForeground
                                         // {"foreground":true}. The tests compare these whole
                                         // strings.
                                         native.push_back(arguments.is_null() ? method : method + " " + arguments.dump());
                                         // Taking the value does not clear it, so a listener
                                         // started twice in one test is told of the same hang-up
                                         // twice.
                                         if (method == "takePendingEndCall" && pendingEnd)
                                           return reply.success(*pendingEnd);
                                         reply.success(nullptr);
                                       });
    h.extraOverrides.push_back(app::callPushSourceProvider.overrideWith(
        [this](fw::Ref&) -> std::shared_ptr<const app::CallPushSource> { return pushes; }));
    h.extraOverrides.push_back(app::appLifecycleProvider.overrideWithValue(lifecycle));
    h.extraOverrides.push_back(app::heldCallFileProvider.overrideWith(
        [this](fw::Ref&) { return std::make_shared<const app::HeldCallFile>(heldPath()); }));
    // The flag belongs to the test and not to the container, so it stays set through a logout and
    // a new sign-in, as it would for the life of a process.
    h.extraOverrides.push_back(app::leftBehindSweepProvider.overrideWithValue(swept));
    // Holds a name for u2 that differs from the "Amina" of the frames and rings, so a test can
    // tell which source a shown name came from.
    h.extraOverrides.push_back(app::directoryNamesProvider.overrideWithValue(
        std::map<std::string, std::string>{{"u2", "Amina Directory"}}));
    router = std::make_shared<fw::Router>(apptest::labelPages({"/home", "/call"}, "/home"));
    h.extraOverrides.push_back(app::routerProvider.overrideWithValue(router));
    // A function and not a fixed reply, so that the history field is read at the time of the
    // request and a test can fill it after this constructor.
    h.server.on("GET", "/api/v1/calls/history",
                [this](const testsupport::RecordedRequest&) { return LoopbackReply::json(200, history); });
  }
  // The channel handler writes to members of this class, which are gone by the time the base
  // destructor runs. So the container is dropped and settled here first, and the handler is then
  // replaced by one that touches nothing of the test.
  ~ListenerCallsTest() override {
    h.dropContainer();
    settle();
    platformMessenger.setMethodHandler(app::CallPlatform::kChannel,
                                       [](const std::string&, const nlohmann::json&, engine::MethodReply reply) {
                                         reply.success(nullptr);
                                       });
  }
  std::string heldPath() const { return dir.path() + "/state/held_call"; }
  // Anything the preparation reads, such as the pending hang-up, the held call file and the
  // history, must be in place before this call, since it returns after the preparation has run.
  void startListening() {
    (void)h.container().read(app::voipIncomingProvider);
    signIn();
    ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return h.server.webSocketCount() >= 1; }));
    settle();
  }
  // Matches the bare name or the name followed by a space, so a method whose name merely begins
  // the same is left out. The entries come back whole, with their arguments.
  std::vector<std::string> nativeCalls(const std::string& method) {
    std::vector<std::string> found;
    for (const auto& c : native)
      if (c == method || c.starts_with(method + " ")) found.push_back(c);
    return found;
  }
  // Measured from the real time, since the container's listener is not given a fixed one here.
  static std::string at(int secondsAgo) {
    return Glib::DateTime::create_now_utc().add_seconds(-secondsAgo).format_iso8601().raw();
  }
  std::shared_ptr<app::VoipIncomingListener> listener() { return h.container().read(app::voipIncomingProvider); }

  map_test::TempDir dir;
  std::vector<std::string> native;
  std::optional<std::string> pendingEnd;
  std::shared_ptr<TestPushes> pushes = std::make_shared<TestPushes>();
  std::shared_ptr<app::AppLifecycle> lifecycle = std::make_shared<app::AppLifecycle>();
  std::shared_ptr<std::atomic<bool>> swept = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<fw::Router> router;
  std::string history = R"({"calls":[]})";
};

TEST_F(ListenerCallsTest, ThePushRingsAndTheNativeScreenFollowsTheWindow) {
  startListening();
  ASSERT_EQ(nativeCalls("configure").size(), 1u);
  EXPECT_EQ(nativeCalls("configure")[0], "configure {\"baseUrl\":\"" + h.server.url("/api/v1") + "\"}");
  EXPECT_EQ(nativeCalls("setForeground"), std::vector<std::string>{"setForeground {\"foreground\":true}"});
  // Hiding the window before the push matters: the native screen is shown for a ring that comes
  // while the window is not in front.
  lifecycle->report(app::LifecycleEvent::hidden);
  settle();
  EXPECT_EQ(nativeCalls("setForeground").back(), "setForeground {\"foreground\":false}");

  // An empty caller name: the native side gets the directory's, the ringing call none.
  app::CallPush push;
  push.callId = "c7";
  push.callerId = "u2";
  push.orgName = "Béton Nord";
  pushes->calls.emit(push);
  settle();
  // The keys stand in alphabetical order because nlohmann::json sorts them when it writes an
  // object. The push set neither kind nor record, so "staff" and "0" come from the defaults, the
  // latter sent as a string.
  const std::string info =
      R"({"callId":"c7","callerId":"u2","callerName":"Amina Directory","kind":"staff","orgName":"Béton Nord","record":"0"})";
  EXPECT_EQ(nativeCalls("showIncoming"), std::vector<std::string>{"showIncoming " + info});
  ASSERT_TRUE(notifier()->state());
  EXPECT_EQ(notifier()->state()->phase, CallPhase::incoming);
  EXPECT_EQ(notifier()->state()->remoteName, std::nullopt);
  EXPECT_EQ(router->location().path(), "/call");

  // Bringing the window back takes the native screen away but not the ring. The info is kept, so
  // hiding the window again can show the same screen a second time.
  lifecycle->report(app::LifecycleEvent::resumed);
  settle();
  EXPECT_EQ(nativeCalls("dismissIncoming"), std::vector<std::string>{R"(dismissIncoming {"callId":"c7"})"});
  lifecycle->report(app::LifecycleEvent::hidden);
  settle();
  EXPECT_EQ(nativeCalls("showIncoming"), (std::vector<std::string>{"showIncoming " + info, "showIncoming " + info}))
      << "shown again with the same info";

  // A ring while the line is busy: no ring, no info, no navigation.
  router->go("/home");
  // The router has just been sent to "/home" so that a navigation caused by c8 would be visible.
  // The push differs from the first in its call id alone.
  push.callId = "c8";
  pushes->calls.emit(push);
  settle();
  EXPECT_EQ(notifier()->state()->callId, "c7");
  EXPECT_EQ(listener()->incomingInfo().count("c8"), 0u);
  EXPECT_EQ(router->location().path(), "/home");
  EXPECT_EQ(nativeCalls("showIncoming").size(), 2u);

  // The caller gave up; the next call rings on the page already shown.
  lifecycle->report(app::LifecycleEvent::resumed);
  pushes->cancelled.emit("c7");
  settle();
  EXPECT_EQ(notifier()->state()->phase, CallPhase::ended);
  router->push("/call");
  // The page is on the stack already, so the depth is taken here and must not grow when c8 rings.
  const std::size_t depth = router->stack().root().size();
  pushes->calls.emit(push);
  settle();
  EXPECT_EQ(notifier()->state()->callId, "c8");
  EXPECT_EQ(router->stack().root().size(), depth) << "/call is not pushed over itself";
  // The info of c7 went with its call, so the map does not grow from ring to ring.
  EXPECT_EQ(listener()->incomingInfo().size(), 1u);
  EXPECT_EQ(listener()->incomingInfo().count("c8"), 1u);
}

TEST_F(ListenerCallsTest, ThePreparationEndsTheNativeHangUpAndSweepsOncePerProcess) {
  pendingEnd = "c5";
  h.server.on("POST", "/api/v1/calls/c5/end", LoopbackReply::json(200, R"({"call":{"id":"c5","status":"ended"}})"));
  h.server.on("POST", "/api/v1/calls/c-mine/end",
              LoopbackReply::json(200, R"({"call":{"id":"c-mine","status":"ended"}})"));
  // The file names the call this installation was in, and the history gives that call as answered
  // 31 s ago, just past the 30 s limit. Both are needed for the sweep to end it.
  app::HeldCallFile(heldPath()).keep("c-mine");
  history = R"({"calls":[{"id":"c-mine","status":"accepted","callerId":"me","calleeId":"u2","answeredAt":")" +
            at(31) + R"("}]})";
  startListening();
  EXPECT_EQ(requests("POST", "/api/v1/calls/c5/end"), 1);
  EXPECT_EQ(requests("POST", "/api/v1/calls/c-mine/end"), 1);
  EXPECT_FALSE(std::filesystem::exists(heldPath()));
  EXPECT_EQ(nativeCalls("shouldAskFullScreenIntent").size(), 1u);

  h.run(h.controller()->forceLogout());
  settle();
  // Put back so that a second sweep would find something to end. The counts of one history request
  // and one end request then show that it did not run, although the preparation did.
  app::HeldCallFile(heldPath()).keep("c-mine");
  h.storeTokens();
  signIn();
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return h.server.webSocketCount() >= 2; }));
  settle();
  EXPECT_EQ(nativeCalls("configure").size(), 2u) << "each start prepares the native side";
  EXPECT_EQ(requests("GET", "/api/v1/calls/history"), 1) << "the sweep ran once";
  EXPECT_EQ(requests("POST", "/api/v1/calls/c-mine/end"), 1);
}

// The held file has to exist for as long as a call could be left behind: from the answer, when the
// server counts the call as running, to its end. A file still there at the next start is what the
// sweep works from.
TEST_F(ListenerCallsTest, TheHeldCallIsWrittenWhileConnectingAndRemovedAtItsEnd) {
  h.server.on("POST", "/api/v1/calls/c1/accept",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"accepted","callerId":"u2","calleeId":"me"}})"));
  h.server.on("POST", "/api/v1/calls/c1/end", LoopbackReply::json(200, R"({"call":{"id":"c1","status":"ended"}})"));
  startListening();
  fw::runSync(notifier()->ring(ringOf("c1")));
  EXPECT_FALSE(std::filesystem::exists(heldPath())) << "nothing is held while it rings";
  fw::runSync(notifier()->answer(false));
  settle();
  ASSERT_EQ(notifier()->state()->phase, CallPhase::connecting);
  EXPECT_EQ(app::HeldCallFile(heldPath()).read(), std::optional<std::string>("c1"));
  fw::runSync(notifier()->hangUp());
  settle();
  EXPECT_EQ(notifier()->state()->phase, CallPhase::ended);
  EXPECT_FALSE(std::filesystem::exists(heldPath()));
}

namespace incoming_testing {

// A native call side that records what it is asked, and fails where the test says.
class RecordingPlatform : public app::CallPlatformHandle {
 public:
  // Holds bare method names in the order they were called, without the arguments.
  std::vector<std::string> calls;
  std::string failing;
  bool askFullScreen = false;
  // The name is noted before the throw, so the failing method appears in the list too. The
  // overrides call this inside their coroutines, so the failure reaches whoever awaits the task.
  void note(const std::string& method) {
    calls.push_back(method);
    if (method == failing) throw std::runtime_error("the native side failed");
  }
  fw::Task<void> configure(std::string) override {
    note("configure");
    co_return;
  }
  fw::Task<std::optional<bool>> showIncoming(nlohmann::json) override {
    note("showIncoming");
    co_return std::nullopt;
  }
  fw::Task<void> dismissIncoming(std::string) override {
    note("dismissIncoming");
    co_return;
  }
  fw::Task<void> setForeground(bool) override {
    note("setForeground");
    co_return;
  }
  // Not noted, like stopOngoing() below, so the lists compared in the tests hold the preparation's
  // steps and the incoming screen alone.
  fw::Task<std::optional<bool>> startOngoing(std::string, bool, std::string, bool) override { co_return std::nullopt; }
  fw::Task<void> stopOngoing() override { co_return; }
  fw::Task<std::optional<std::string>> takePendingEndCall() override {
    note("takePendingEndCall");
    co_return std::nullopt;
  }
  fw::Task<bool> shouldAskFullScreenIntent() override {
    note("shouldAskFullScreenIntent");
    co_return askFullScreen;
  }
  fw::Task<bool> openFullScreenSettings() override {
    note("openFullScreenSettings");
    co_return true;
  }
  app::BroadcastController<std::string>& endCallRequests() override { return ends_; }

 private:
  app::BroadcastController<std::string> ends_;
};

// The listener alone over a loopback server, on a test clock.
class ListenerAloneCallsTest : public ::testing::Test {
 protected:
  ListenerAloneCallsTest() {
    server.acceptWebSocket("/ws", {"ruruzidi.v1"});
    server.on("GET", "/api/v1/calls/history",
              [this](const testsupport::RecordedRequest&) { return LoopbackReply::json(200, history); });
    for (const char* id : {"c-mine", "c-other", "c-recent"})
      server.on("POST", std::string("/api/v1/calls/") + id + "/end",
                LoopbackReply::json(200, std::string(R"({"call":{"id":")") + id + R"(","status":"ended"}})"));
  }
  // The listener is stopped first, while the server, the clock and the platform are still there.
  // The pointer is empty if a test did not get as far as build().
  ~ListenerAloneCallsTest() override {
    if (listener) fw::runSync(listener->stop());
    listener.reset();
    h.dropContainer();
    testsupport::LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  }
  // Replaces the listener and gives it a new swept flag, so a further build() stands for a new
  // process. The platform is copied here, so a test that wants another one must assign it before
  // this call.
  void build(std::function<fw::Task<bool>()> ask = {}) {
    app::VoipIncomingListener::Services services;
    services.readAccess = []() -> fw::Task<std::optional<std::string>> { co_return std::string("access-1"); };
    services.baseUrl = server.url("/api/v1");
    // A real signalling socket against the loopback server, with its timers on the manual clock,
    // so they fire when a test advances it and not with real time.
    services.makeSocket = [this](const std::string& baseUrl, const std::string& token) {
      app::CallSignaling::Options options;
      options.baseUrl = baseUrl;
      options.token = token;
      options.timers = clock.timers();
      return std::shared_ptr<app::CallSignalingHandle>(std::make_shared<app::CallSignaling>(std::move(options)));
    };
    services.changes = std::make_shared<app::BroadcastController<app::RealtimeChange>>();
    services.comms = std::make_shared<app::BroadcastController<app::CommsFrame>>();
    services.platform = platform;
    auto api = std::shared_ptr<app::CallApi>(std::make_shared<app::StaffCallApi>(h.container().read(app::apiProvider)));
    services.api = [api] { return api; };
    services.heldCall = std::make_shared<app::HeldCallFile>(dir.path() + "/held_call");
    services.swept = std::make_shared<std::atomic<bool>>(false);
    services.timers = clock.timers();
    // Fixed, and separate from the manual clock: advancing the clock runs timers but does not
    // change the age of a call.
    services.nowUtc = [] { return Glib::DateTime::create_utc(2027, 1, 2, 4, 0, 0); };
    services.askFullScreen = std::move(ask);
    listener = std::make_shared<app::VoipIncomingListener>(std::move(services));
  }
  int ends(const std::string& id) {
    int n = 0;
    for (const auto& r : server.requests()) n += r.method == "POST" && r.path == "/api/v1/calls/" + id + "/end";
    return n;
  }
  // Builds one history entry for a call placed by "me". A null time leaves answeredAt out
  // altogether.
  static std::string answered(const char* id, const char* status, const char* at) {
    return std::string(R"({"id":")") + id + R"(","status":")" + status + R"(","callerId":"me","calleeId":"u2")" +
           (at ? std::string(R"(,"answeredAt":")") + at + "\"" : std::string()) + "}";
  }
  bool drained() {
    return testsupport::LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  }
  // The preparation has asked whether to ask.
  bool asksReached() {
    // The two-second wait starts after this call, so a test that advanced the clock sooner would
    // move it before the timer exists. The count is of one platform object, hence a new platform
    // for each build in the test below.
    return testsupport::LoopbackServer::waitUntil([&] {
      return std::count(platform->calls.begin(), platform->calls.end(), "shouldAskFullScreenIntent") == 1;
    });
  }

  apptest::AuthHarness h;
  // Refers into h, which therefore has to be declared first.
  testsupport::LoopbackServer& server = h.server;
  sync_testing::ManualClock clock;
  map_test::TempDir dir;
  std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
  std::shared_ptr<app::VoipIncomingListener> listener;
  std::string history = R"({"calls":[]})";
};

}  // namespace incoming_testing

using incoming_testing::ListenerAloneCallsTest;

// Now is 04:00:00; the cut-off 03:59:30.
TEST_F(ListenerAloneCallsTest, TheSweepEndsOnlyThisInstallationsCallAnsweredLongEnoughAgo) {
  struct Row {
    const char* name;
    std::optional<std::string> held;
    std::vector<std::string> ended;
    bool fileStays;
  };
  // The 30 s row fixes the boundary: a call answered exactly at the cut-off is ended. At 10 s the
  // call is left alone and the file stays, so a later start can still deal with it; for a call
  // already over the file goes without a request.
  const std::vector<Row> rows = {
      {"the held call answered 31 s ago", "c-mine", {"c-mine"}, false},
      {"the held call answered 30 s ago", "c-other", {"c-other"}, false},
      {"the held call answered 10 s ago", "c-recent", {}, true},
      {"the held call is over", "c-gone", {}, false},
      {"nothing held", std::nullopt, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    server.clearRequests();
    // The server reports all four calls for each row, so ending just the held one shows that the
    // others, old enough or not, are left to whichever installation holds them.
    history = "{\"calls\":[" + answered("c-mine", "accepted", "2027-01-02T03:59:29Z") + "," +
              answered("c-other", "accepted", "2027-01-02T03:59:30Z") + "," +
              answered("c-recent", "accepted", "2027-01-02T03:59:50Z") + "," +
              answered("c-gone", "ended", "2027-01-02T03:00:00Z") + "]}";
    // The row with the recent call leaves its file behind, which would otherwise count as held in
    // a later row.
    std::filesystem::remove(dir.path() + "/held_call");
    if (row.held) app::HeldCallFile(dir.path() + "/held_call").keep(*row.held);
    build();
    fw::runSync(listener->closeLeftBehindCalls());
    std::vector<std::string> ended;
    for (const char* id : {"c-mine", "c-other", "c-recent", "c-gone"})
      if (ends(id)) ended.push_back(id);
    EXPECT_EQ(ended, row.ended);
    EXPECT_EQ(std::filesystem::exists(dir.path() + "/held_call"), row.fileStays);
    int histories = 0;
    for (const auto& r : server.requests()) histories += r.path == "/api/v1/calls/history";
    EXPECT_EQ(histories, row.held ? 1 : 0);
    // The total must not change on a second run. For c-mine it stays at one history request plus
    // one end, 2; for c-recent at 1, although its file is still there; with nothing held at 0.
    fw::runSync(listener->closeLeftBehindCalls());
    EXPECT_EQ(int(server.requests().size()), histories + int(row.ended.size())) << "once per process";
  }
}

// The steps run in order and the rest depend on none having failed, so after setForeground neither
// the pending hang-up nor the full screen question is asked for. The socket does not wait on them.
TEST_F(ListenerAloneCallsTest, TheFirstFailureEndsThePreparation) {
  platform->failing = "setForeground";
  build();
  fw::runSync(listener->start());
  ASSERT_TRUE(drained());
  EXPECT_EQ(platform->calls, (std::vector<std::string>{"configure", "setForeground"}));
  EXPECT_TRUE(listener->holdsSocket()) << "the socket side goes on";
}

TEST_F(ListenerAloneCallsTest, TheFullScreenQuestionComesTwoSecondsLater) {
  struct Row {
    bool ask;
    bool answer;
    bool opens;
  };
  // The first value is the platform's, the second the user's. The last row says yes to a question
  // that must not be put, since the platform saw no need to ask.
  for (const Row row : {Row{true, true, true}, Row{true, false, false}, Row{false, true, false}}) {
    SCOPED_TRACE(std::to_string(row.ask) + " " + std::to_string(row.answer));
    platform = std::make_shared<incoming_testing::RecordingPlatform>();
    platform->askFullScreen = row.ask;
    int asked = 0;
    // The captures live in the closure and not in the coroutine's frame, so the closure has to be
    // kept for as long as the task runs; the listener holds it among its services.
    build([&asked, answer = row.answer]() -> fw::Task<bool> {
      ++asked;
      co_return answer;
    });
    fw::runSync(listener->start());
    ASSERT_TRUE(asksReached());
    // At 1999 ms nothing has been asked, and one more millisecond makes up the two seconds, so the
    // delay is pinned from both sides.
    clock.advance(1999ms);
    EXPECT_EQ(asked, 0);
    clock.advance(1ms);
    ASSERT_TRUE(drained());
    EXPECT_EQ(asked, row.ask ? 1 : 0);
    EXPECT_EQ(!platform->calls.empty() && platform->calls.back() == "openFullScreenSettings", row.opens);
    // The callback refers to the asked counter of this pass, so the listener is stopped before the
    // counter goes out of scope and the next build() replaces it.
    fw::runSync(listener->stop());
  }
  // A stop during the wait: no question.
  platform = std::make_shared<incoming_testing::RecordingPlatform>();
  platform->askFullScreen = true;
  int asked = 0;
  build([&asked]() -> fw::Task<bool> {
    ++asked;
    co_return true;
  });
  fw::runSync(listener->start());
  ASSERT_TRUE(asksReached());
  fw::runSync(listener->stop());
  // Well past the two seconds, so a timer that survived the stop would fire here. Draining
  // afterwards gives its question time to be counted before the check.
  clock.advance(5s);
  ASSERT_TRUE(drained());
  EXPECT_EQ(asked, 0);
}

}  // namespace
