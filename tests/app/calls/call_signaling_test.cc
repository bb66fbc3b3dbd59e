// The realtime socket: its address, subprotocols, back-off and relay frames as tables,
// then the socket itself against an in-process WebSocket server on 127.0.0.1 (and, where
// a server cannot be made to show a case, a channel that the test drives) on a test clock.
#include <async/run_sync.h>
#include <async/sleep.h>
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "app/data/manual_clock.h"
#include "data/calls/call_signaling.h"
#include "data/calls/realtime_forwarding.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "support/stalling_listener.h"

using namespace std::chrono_literals;
using fw::Json;
using testsupport::LoopbackServer;

// The expected values here pin pure functions, so no socket or clock is needed. A base address
// keeps its host and any port that is not the scheme's default. Its path, query and fragment give
// way to /ws, and http or https becomes ws or wss. So 8080 and 8443 stay, while 443 under https
// and 80 under http disappear.
TEST(CallSocketRulesTest, AddressProtocolsDelaysAndRelayFrames) {
  const std::pair<const char*, const char*> uris[] = {
      {"https://ops.example.org/api/v1", "wss://ops.example.org/ws"},
      {"http://10.0.0.5:8080/api/v1", "ws://10.0.0.5:8080/ws"},
      {"https://ops.example.org:443/api/v1", "wss://ops.example.org/ws"},
      {"http://ops.example.org:80/api/v1?x=1#f", "ws://ops.example.org/ws"},
      {"https://ops.example.org:8443/api/v1", "wss://ops.example.org:8443/ws"},
      // No server named: no address at all rather than "wss:/ws".
      {"https:/s./api/v1", ""},
      {"not an address", ""},
  };
  for (const auto& [base, uri] : uris) EXPECT_EQ(app::callSocketUri(base), uri) << base;

  // The token travels as a second subprotocol entry, "bearer." followed by the token unchanged,
  // dots included. An empty token still gives two entries, the second being the bare prefix.
  EXPECT_EQ(app::realtimeSocketProtocols("abc.def"), (std::vector<std::string>{"ruruzidi.v1", "bearer.abc.def"}));
  EXPECT_EQ(app::realtimeSocketProtocols(""), (std::vector<std::string>{"ruruzidi.v1", "bearer."}));

  // The delay is 2 to the power of the attempt, in seconds, with a ceiling of 30 s. Attempt 4
  // gives 16 s, and attempt 5 would give 32 s but is held at 30 s. A negative attempt counts as
  // attempt 0.
  const std::pair<int, std::chrono::milliseconds> delays[] = {{-1, 1s}, {0, 1s},  {1, 2s},  {2, 4s}, {3, 8s},
                                                              {4, 16s}, {5, 30s}, {6, 30s}, {7, 30s}};
  for (const auto& [attempt, delay] : delays) EXPECT_EQ(app::callBackoffDelay(attempt), delay) << attempt;

  // The frames are compared as dumped text, so the order of the keys is part of the expectation:
  // type, callId, to, payload. Without a recipient the "to" key remains and holds null.
  const Json sdp = Json::parse(R"({"sdp": "v=0", "type": "offer"})");
  EXPECT_EQ(app::buildRelayFrame("c1", sdp, std::string("u2"), "webrtc.offer").dump(),
            R"({"type":"webrtc.offer","callId":"c1","to":"u2","payload":{"sdp":"v=0","type":"offer"}})");
  EXPECT_EQ(app::buildRelayFrame("c1", sdp, std::nullopt, "webrtc.answer").dump(),
            R"({"type":"webrtc.answer","callId":"c1","to":null,"payload":{"sdp":"v=0","type":"offer"}})");
}

namespace signaling_testing {

// Takes one token off the front at each call, so the n-th open sees the n-th entry, and an
// exhausted list answers with no token. The list is passed as a shared pointer by value, which
// keeps it alive in the coroutine however long the caller's own handle lasts.
fw::Task<std::optional<std::string>> nextToken(std::shared_ptr<std::vector<std::string>> tokens) {
  if (tokens->empty()) co_return std::nullopt;
  std::string token = tokens->front();
  tokens->erase(tokens->begin());
  co_return token;
}

// A token store that answers on a later turn of the loop, as the secret store does.
fw::Task<std::optional<std::string>> slowToken() {
  // This pause is not handed the test clock, so advancing that clock does not end it and it adds
  // nothing to the clock's pending timers.
  fw::Task<void> pause = fw::sleepFor(1ms);
  co_await std::move(pause);
  co_return std::string("slow");
}

// The result stays empty until connect has finished. Tests can thus tell "not done yet" (no value)
// from "done and failed" (false). The socket is held by a plain pointer, so it must outlive this
// task.
fw::Task<void> connectInto(app::CallSignaling* socket, std::shared_ptr<std::optional<bool>> result) {
  fw::Task<bool> connecting = socket->connect();
  *result = co_await std::move(connecting);
}

// Starts connect without waiting, so that the test can move the clock meanwhile.
std::shared_ptr<std::optional<bool>> startConnect(app::CallSignaling& socket) {
  // Some tests look at the channels or the pending timers directly after this returns. They depend
  // on the spawned task running up to its first real wait at once.
  auto result = std::make_shared<std::optional<bool>>();
  fw::spawn(connectInto(&socket, result), "test connect: ");
  return result;
}

// A channel that the test opens, fails and feeds by hand.
class FakeChannel : public app::RealtimeChannel {
 public:
  // Answers at once when the outcome is already known and otherwise queues the callback for
  // ready(), so the test may settle the channel before or after the socket asks.
  void whenReady(std::function<void(bool)> done) override {
    if (readyState)
      done(*readyState);
    else
      waiters.push_back(std::move(done));
  }
  // The state is stored before the callbacks run, so a whenReady made from inside one is answered
  // immediately. The queue is emptied first, so no callback is called twice and one that adds a
  // waiter does not disturb the loop.
  void ready(bool ok) {
    readyState = ok;
    for (auto& done : std::exchange(waiters, {})) done(ok);
  }
  // There is room for one listener, and a later listen replaces it. Ending the subscription
  // empties the field, so a test that wants to deliver events after that must have copied the
  // listener beforehand. The subscription refers to this channel, which must outlive it.
  fw::Subscription listen(Listener l) override {
    listener = std::move(l);
    return fw::Subscription([this] { listener = {}; });
  }
  void send(const std::string& text) override { sent.push_back(text); }
  void closeSink() override { ++sinkCloses; }

  // Empty means that the handshake is undecided; true and false are its two outcomes.
  std::optional<bool> readyState;
  std::vector<std::function<void(bool)>> waiters;
  Listener listener;
  std::vector<std::string> sent;
  int sinkCloses = 0;
};

class SignalingTest : public ::testing::Test {
 protected:
  // The server knows only the versioned protocol, not the bearer entry, so the protocol it selects
  // never repeats the token.
  SignalingTest() { server.acceptWebSocket("/ws", {"ruruzidi.v1"}); }
  // Sockets are closed first, then the detached tasks are waited for. Those tasks hold plain
  // pointers to the sockets and may use the clock and server, so they must be gone before the
  // members are destroyed.
  ~SignalingTest() override {
    for (auto& s : sockets) fw::runSync(s->close());
    LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  }

  // Fills in the loopback server only when the test named no address, but always puts the socket
  // on the test clock. The sockets are held through unique_ptr, so a returned reference stays
  // valid when a second socket makes the vector grow.
  app::CallSignaling& socket(app::CallSignaling::Options options) {
    if (options.baseUrl.empty()) options.baseUrl = server.url("/api/v1");
    options.timers = clock.timers();
    sockets.push_back(std::make_unique<app::CallSignaling>(std::move(options)));
    return *sockets.back();
  }
  // Each open appends a channel, so channels[0] is the first connect and channels[1] the first
  // reopen. The connector ignores the address and protocols, and nothing touches the network.
  app::CallSignaling& fakeSocket() {
    app::CallSignaling::Options options;
    options.token = "t0";
    options.connector = [this](const std::string&, const std::vector<std::string>&) {
      channels.push_back(std::make_shared<FakeChannel>());
      return channels.back();
    };
    return socket(std::move(options));
  }
  // Handshakes are numbered from 0 in order of arrival. A number that has not arrived yet throws
  // through at() and fails the test, rather than reading past the end.
  std::string offered(std::size_t handshake) {
    return server.webSocketHandshakes().at(handshake).header("Sec-WebSocket-Protocol").value_or("<none>");
  }
  // Waits until the socket has settled on one pending reopen and gives its delay.
  std::chrono::milliseconds settledDelay() {
    // The 10 s limit keeps out the ready wait of an open still under way, as reopen delays of
    // interest here are shorter. If the pending timers do not come down to one, the result is -1
    // ms, which matches no expected delay.
    LoopbackServer::waitUntil([&] { return clock.pendingDelays().size() == 1 && clock.pendingDelays()[0] < 10s; });
    const auto delays = clock.pendingDelays();
    return delays.size() == 1 ? delays[0] : -1ms;
  }

  // Members are destroyed in reverse order: the sockets go first, while the channels, clock and
  // server they use still exist, and the log capture goes last.
  testsupport::LogCapture logs;
  LoopbackServer server;
  sync_testing::ManualClock clock;
  std::vector<std::shared_ptr<FakeChannel>> channels;
  std::vector<std::unique_ptr<app::CallSignaling>> sockets;
};

}  // namespace signaling_testing

using namespace signaling_testing;

TEST_F(SignalingTest, EachOpenOffersTheTokenStoredAtThatMoment) {
  // The three entries serve three opens. The first offers "first", the second finds an empty token
  // and falls back to "given", and the third offers "third", which shows that the fallback does
  // not stick.
  auto tokens = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"first", "", "third"});
  app::CallSignaling::Options options;
  options.token = "given";
  options.tokenReader = [tokens] { return nextToken(tokens); };
  auto& s = socket(std::move(options));

  EXPECT_TRUE(fw::runSync(s.connect()));
  ASSERT_EQ(server.webSocketCount(), 1u);
  EXPECT_EQ(offered(0), "ruruzidi.v1, bearer.first");
  EXPECT_EQ(server.webSocketProtocol(0), "ruruzidi.v1");
  EXPECT_EQ(server.webSocketHandshakes()[0].path, "/ws");
  EXPECT_TRUE(fw::runSync(s.connect())) << "already current";
  EXPECT_EQ(server.webSocketCount(), 1u);

  for (const char* expected : {"ruruzidi.v1, bearer.given", "ruruzidi.v1, bearer.third"}) {
    // The count before the reopen is also the index of the next handshake: with one socket so far,
    // the reopen is handshake 1.
    const std::size_t before = server.webSocketCount();
    server.closeWebSockets(1001, "restart");
    ASSERT_EQ(settledDelay(), 1s) << "a good open before: the first delay again";
    clock.advance(1s);
    ASSERT_TRUE(LoopbackServer::waitUntil([&] { return server.webSocketCount() == before + 1; }));
    EXPECT_EQ(offered(before), expected) << "an empty stored token keeps the given one";
    // The handshake reaches the server before the client has finished opening. Closing again at
    // that point could hit an open still in its ready wait, so the round ends only when no timer
    // is left.
    ASSERT_TRUE(LoopbackServer::waitUntil([&] { return clock.pendingCount() == 0; })) << "open, nothing waits";
  }
  // The bearer entry carries the token, so it must not appear in any captured log line.
  for (const auto& line : logs.startingWith("")) EXPECT_EQ(line.find("bearer."), std::string::npos) << line;
}

TEST_F(SignalingTest, ReopensWithGrowingDelaysUntilAGoodOpen) {
  // Switches the connector between the real server and a closed port. The socket's own address
  // never changes, so the refused attempts and the later good one belong to the same run of
  // delays.
  bool refuse = false;
  const std::string nowhere = "ws://127.0.0.1:" + std::to_string(testsupport::StallingListener::closedPort()) + "/ws";
  const app::RealtimeConnector real = app::webSocketConnector();
  app::CallSignaling::Options options;
  options.connector = [&](const std::string& uri, const std::vector<std::string>& protocols) {
    return real(refuse ? nowhere : uri, protocols);
  };
  auto& s = socket(std::move(options));
  ASSERT_TRUE(fw::runSync(s.connect()));

  server.closeWebSockets(1011, "gone");
  EXPECT_EQ(settledDelay(), 1s);
  refuse = true;
  clock.advance(1s);
  // Advancing the clock only starts the reopen; the refusal arrives through the loop afterwards.
  // The test therefore waits for the next delay to be scheduled before it moves the clock again.
  LoopbackServer::waitUntil([&] { return clock.pendingDelays() == std::vector<std::chrono::milliseconds>{2s}; });
  EXPECT_EQ(settledDelay(), 2s) << "a refused reopen doubles the delay";
  clock.advance(2s);
  LoopbackServer::waitUntil([&] { return clock.pendingDelays() == std::vector<std::chrono::milliseconds>{4s}; });
  EXPECT_EQ(settledDelay(), 4s);
  refuse = false;
  clock.advance(4s);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return server.webSocketCount() == 2u && clock.pendingCount() == 0; }));

  server.closeWebSockets(1011, "gone again");
  EXPECT_EQ(settledDelay(), 1s) << "a good open resets the delays";
  EXPECT_EQ(server.webSocketCount(), 2u);
}

TEST_F(SignalingTest, AnErrorAndThenTheEndScheduleOneReopen) {
  auto& s = fakeSocket();
  auto result = startConnect(s);
  ASSERT_EQ(channels.size(), 1u);
  channels[0]->ready(true);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return result->has_value(); }));
  EXPECT_TRUE(**result);

  // A copy, because the channel's own listener is emptied once the socket ends its subscription.
  // With the copy the test can still deliver the second event and, further down, a late one.
  auto listener = channels[0]->listener;
  listener.onError("broken pipe");
  listener.onDone();
  // Two events for one broken connection leave a single 1 s timer. A second timer would open a
  // second channel, and a second count would make the delay 2 s.
  EXPECT_EQ(clock.pendingDelays(), std::vector<std::chrono::milliseconds>{1s});
  EXPECT_EQ(channels[0]->sinkCloses, 1) << "the dropped channel is closed too";

  clock.advance(1s);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return channels.size() == 2u; }));
  listener.onDone();  // a late end of the dropped channel changes nothing
  EXPECT_EQ(channels.size(), 2u);
  channels[1]->ready(true);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return clock.pendingCount() == 0; }));
}

TEST_F(SignalingTest, ALateOpenYieldsFalseAndTheLateChannelIsClosed) {
  auto& s = fakeSocket();
  auto result = startConnect(s);
  ASSERT_EQ(clock.pendingDelays(), std::vector<std::chrono::milliseconds>{10s}) << "the ready wait";
  // Reaching 10 s with the channel undecided makes connect give false, close that channel and
  // schedule the usual first reopen after 1 s.
  clock.advance(10s);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return result->has_value(); }));
  EXPECT_FALSE(**result);
  EXPECT_EQ(channels[0]->sinkCloses, 1);
  EXPECT_EQ(clock.pendingDelays(), std::vector<std::chrono::milliseconds>{1s});

  channels[0]->ready(true);  // the handshake completes after all
  s.sendRelay("c1", Json::object(), std::nullopt, "webrtc.offer");
  EXPECT_TRUE(channels[0]->sent.empty()) << "a dropped channel is not current";
}

TEST_F(SignalingTest, AStalledHandshakeIsGivenUp) {
  testsupport::StallingListener stalling(testsupport::StallingListener::Mode::neverAnswers);
  app::CallSignaling::Options options;
  options.baseUrl = stalling.baseUrl() + "/api/v1";
  auto& s = socket(std::move(options));
  auto result = startConnect(s);
  // The ready wait must be registered before the clock moves; a timer set after the advance would
  // count its 10 s from the new time.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return clock.pendingCount() == 1; }));
  clock.advance(10s);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return result->has_value(); }));
  EXPECT_FALSE(**result);
  EXPECT_EQ(settledDelay(), 1s);
  EXPECT_TRUE(LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; }))
      << "the open under way ended with the wait";
}

TEST_F(SignalingTest, ConnectRacingTheReopenTimerOpensOneChannel) {
  app::CallSignaling::Options options;
  options.tokenReader = [] { return slowToken(); };
  auto& s = socket(std::move(options));
  ASSERT_TRUE(fw::runSync(s.connect()));
  server.closeWebSockets(1001, "restart");
  ASSERT_EQ(settledDelay(), 1s);

  // Both connects have to overlap for this case. The slow token holds the first one in its token
  // read while the advance fires the reopen timer, so neither finds an open channel.
  auto mine = startConnect(s);
  clock.advance(1s);  // the timer's connect starts too
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return mine->has_value() && clock.pendingCount() == 0; }));
  EXPECT_TRUE(**mine);
  // Once all detached tasks have ended, a second open would already have reached the server. The
  // expected count of 2 is the first connection plus one reopen.
  LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
  EXPECT_EQ(server.webSocketCount(), 2u) << "one reopen, not two";
}

TEST_F(SignalingTest, CloseEndsEverythingOnce) {
  auto& s = socket({});
  std::vector<app::CallSignal> signals;
  auto listening = s.signals().listen([&](const app::CallSignal& signal) { signals.push_back(signal); });
  ASSERT_TRUE(fw::runSync(s.connect()));
  fw::runSync(s.close());
  EXPECT_TRUE(s.signals().isClosed());
  EXPECT_TRUE(s.changes().isClosed());
  EXPECT_TRUE(s.comms().isClosed());
  EXPECT_EQ(s.signals().listenerCount(), 0u);
  // The close frame arrives at the server on a later turn, hence the wait. Code 1000 is the
  // WebSocket status for a normal closure.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return server.webSocketCloses().size() == 1; }));
  EXPECT_EQ(server.webSocketCloses()[0].code, 1000);

  fw::runSync(s.close());
  EXPECT_FALSE(fw::runSync(s.connect())) << "closed for good";
  s.sendRelay("c1", Json::object(), std::nullopt, "webrtc.offer");
  // Once closed, neither connect, a relay nor a close from the server's side may set a timer or
  // open a connection.
  server.closeWebSockets(1001, "");
  EXPECT_EQ(clock.pendingCount(), 0u);
  EXPECT_EQ(server.webSocketCount(), 1u);
  EXPECT_TRUE(signals.empty());
}

TEST_F(SignalingTest, FramesReachTheirStreamsAndTheRestIsDropped) {
  auto& s = socket({});
  std::vector<app::CallSignal> signals;
  std::vector<app::RealtimeChange> changes;
  std::vector<app::CommsFrame> comms;
  auto a = s.signals().listen([&](const app::CallSignal& v) { signals.push_back(v); });
  auto b = s.changes().listen([&](const app::RealtimeChange& v) { changes.push_back(v); });
  auto c = s.comms().listen([&](const app::CommsFrame& v) { comms.push_back(v); });
  ASSERT_TRUE(fw::runSync(s.connect()));

  server.sendWebSocketText("not json {");
  // The same kind of notice is sent as binary and must be ignored. If it were read, changes would
  // hold two entries, the first with cursor 1.
  server.sendWebSocketBinary(R"({"type": "change", "orgId": "o1", "cursor": 1})");
  server.sendWebSocketText(R"({"type": "presence", "payload": {"callId": "c1"}})");
  server.sendWebSocketText("42");
  server.sendWebSocketText(R"({"type": "change", "orgId": "o1", "cursor": 42})");
  // A comms envelope is sorted by its inner event: call.ended goes to the signals, while
  // message.created goes to the comms stream.
  server.sendWebSocketText(R"({"type": "comms", "event": {"type": "call.ended", "payload": {"callId": "c1"}}})");
  server.sendWebSocketText(
      R"({"type": "comms", "event": {"type": "message.created", "orgId": "o1", "payload": {"conversationId": "k1"}}})");
  // The last frame sent is the only one that reaches comms. Frames arrive in order, so once it is
  // here the earlier ones have been dealt with and the exact counts can be checked.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return !comms.empty(); }));
  ASSERT_EQ(changes.size(), 1u);
  // The cursor was sent as the number 42 and comes out as text.
  EXPECT_EQ(changes[0].cursor, "42");
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0].type, "call.ended");
  ASSERT_EQ(comms.size(), 1u);
  EXPECT_EQ(comms[0].conversationId(), "k1");
  EXPECT_EQ(clock.pendingCount(), 0u) << "nothing dropped the channel";

  s.sendRelay("c1", Json::parse(R"({"candidate": "candidate:1 1 udp", "sdpMid": "0", "sdpMLineIndex": 0})"),
              std::string("u2"), "webrtc.ice_candidate");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return server.webSocketFrames().size() == 1; }));
  EXPECT_EQ(server.webSocketFrames()[0],
            R"({"type":"webrtc.ice_candidate","callId":"c1","to":"u2",)"
            R"("payload":{"candidate":"candidate:1 1 udp","sdpMid":"0","sdpMLineIndex":0}})");
}

TEST_F(SignalingTest, RelayBeforeConnectSendsNothing) {
  // A relay with no open channel is dropped: it neither opens one nor is kept for later. The fake
  // shows that the connector is not called, and the real socket that no handshake reaches the
  // server.
  auto& s = fakeSocket();
  s.sendRelay("c1", Json::object(), std::string("u2"), "webrtc.offer");
  EXPECT_TRUE(channels.empty());
  auto& real = socket({});
  real.sendRelay("c1", Json::object(), std::string("u2"), "webrtc.offer");
  EXPECT_EQ(server.webSocketCount(), 0u);
}

TEST_F(SignalingTest, ChangeNoticesAndChatEventsReachTheApplicationsStreams) {
  auto& s = fakeSocket();
  auto changes = std::make_shared<app::BroadcastController<app::RealtimeChange>>();
  auto comms = std::make_shared<app::BroadcastController<app::CommsFrame>>();
  std::vector<std::string> seen;
  auto a = changes->listen([&](const app::RealtimeChange& c) { seen.push_back("change " + c.cursor); });
  auto b = comms->listen([&](const app::CommsFrame& c) { seen.push_back("comms " + c.conversationId()); });
  auto forwarding = app::forwardRealtimeFrames(s, changes, comms);

  auto result = startConnect(s);
  channels[0]->ready(true);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return result->has_value(); }));
  auto& frames = channels[0]->listener;
  frames.onMessage(R"({"type": "change", "orgId": "o1", "cursor": "7"})");
  // A call event belongs to the signals, which are not forwarded, so it leaves no entry in the
  // list below.
  frames.onMessage(R"({"type": "comms", "event": {"type": "call.taken", "payload": {"callId": "c1"}}})");
  frames.onMessage(
      R"({"type": "comms", "event": {"type": "message.read", "orgId": "o1", "payload": {"conversationId": "k2"}}})");
  EXPECT_EQ(seen, (std::vector<std::string>{"change 7", "comms k2"}));

  // Dropping the handle ends the forwarding, while the socket and both application streams stay
  // open. The next frame is still delivered to the socket but goes no further.
  forwarding = {};
  frames.onMessage(R"({"type": "change", "orgId": "o1", "cursor": "8"})");
  EXPECT_EQ(seen.size(), 2u) << "nothing once the forwarding ends";
}
