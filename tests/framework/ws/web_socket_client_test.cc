/*
 * Opens a WebSocketClient against local test servers and compares what the client reports with
 * what the server recorded. The WebSocketTest cases share a fixture whose server accepts sockets
 * at /realtime; the WebSocketOpen cases set up their own peer, or none, to make the open fail in a
 * given way. openOrFail runs the asynchronous open to its end, and openFailure turns the exception
 * into a value to inspect. Tests that watch messages or closes subscribe before opening, so no
 * event can slip by, and wait for a condition before they compare.
 */
#include <gtest/gtest.h>

#include <optional>

#include "async/run_sync.h"
#include "support/loopback_server.h"
#include "support/stalling_listener.h"
#include "ws/web_socket_client.h"

namespace {

using namespace std::chrono_literals;
using fw::WebSocketClient;
using fw::WebSocketErrorKind;
using fw::WebSocketException;
using fw::WebSocketOpenOptions;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::StallingListener;

// The 5 s limit is shorter than the 10 s that openOrFail waits, so a stuck open ends with the
// client's own timeout error. The timeout tests lower it to 200 ms.
WebSocketOpenOptions offering(std::vector<std::string> protocols) {
  WebSocketOpenOptions o;
  o.subprotocols = std::move(protocols);
  o.openTimeout = 5s;
  return o;
}

void openOrFail(WebSocketClient& client, const std::string& url, WebSocketOpenOptions options) {
  fw::runSync(client.open(url, std::move(options)), 10s);
}

// Returns a copy of the exception so that one failure can be checked for kind, status and text. An
// open that succeeds throws std::logic_error outside the try block, which fails the test.
WebSocketException openFailure(WebSocketClient& client, const std::string& url, WebSocketOpenOptions options) {
  try {
    openOrFail(client, url, std::move(options));
  } catch (const WebSocketException& e) {
    return e;
  }
  throw std::logic_error("the socket opened");
}

class WebSocketTest : public ::testing::Test {
 protected:
  void SetUp() override { server.acceptWebSocket("/realtime", {"tolbrenn.v2", "tolbrenn.v1"}); }
  // Declared before the client, so it is destroyed after it: the client never outlives its peer in
  // a test.
  LoopbackServer server;
  WebSocketClient client;
};

TEST_F(WebSocketTest, OpensWithSubprotocolsAndHeadersAndTellsTheChosenOne) {
  auto options = offering({"tolbrenn.v1", "bearer.tok-1"});
  options.headers = {{"X-Client-Platform", "desktop"}};
  openOrFail(client, server.wsUrl("/realtime"), options);

  EXPECT_TRUE(client.isOpen());
  // The server knows v2 and v1, the client offers v1 and a bearer entry; v1 is the only common
  // one. The header checked below still carries the whole offer, in order.
  EXPECT_EQ(client.protocol(), "tolbrenn.v1");
  ASSERT_EQ(server.webSocketCount(), 1u);
  EXPECT_EQ(server.webSocketProtocol(0), "tolbrenn.v1");
  const auto& handshake = server.webSocketHandshakes()[0];
  EXPECT_EQ(handshake.header("Sec-WebSocket-Protocol"), "tolbrenn.v1, bearer.tok-1");
  EXPECT_EQ(handshake.header("X-Client-Platform"), "desktop");
}

TEST_F(WebSocketTest, NoSubprotocolOfferedGivesNone) {
  openOrFail(client, server.wsUrl("/realtime"), offering({}));
  EXPECT_TRUE(client.isOpen());
  EXPECT_EQ(client.protocol(), "");
  // The header must be absent, not just empty: nullopt differs from an empty string here.
  EXPECT_EQ(server.webSocketHandshakes()[0].header("Sec-WebSocket-Protocol"), std::nullopt);
}

TEST_F(WebSocketTest, TextFramesMakeTheRoundTripInOrder) {
  std::vector<std::string> received;
  auto subscription = client.messages().subscribe([&received](const std::string& m) { received.push_back(m); });
  openOrFail(client, server.wsUrl("/realtime"), offering({"tolbrenn.v2"}));

  client.send(R"({"type":"hello"})");
  // Five Arabic letters, ten bytes in UTF-8, to show that text beyond ASCII arrives unchanged.
  client.send("\u0645\u0631\u062d\u0628\u0627");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return server.webSocketFrames().size() == 2; }));
  EXPECT_EQ(server.webSocketFrames(), (std::vector<std::string>{R"({"type":"hello"})", "\u0645\u0631\u062d\u0628\u0627"}));

  // 300 * 1024 is 307,200 bytes against a default of 131,072 for incoming messages, so this passes
  // only if the client raises the limit.
  std::string large(300 * 1024, 'c');  // beyond libsoup's default frame limit
  server.sendWebSocketText(R"({"type":"change","orgId":"o1","cursor":"7"})");
  server.sendWebSocketText(large);
  // An assertion rather than an expectation: the lines below index `received` and must not run
  // when a message is missing.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return received.size() == 2; }));
  EXPECT_EQ(received[0], R"({"type":"change","orgId":"o1","cursor":"7"})");
  EXPECT_EQ(received[1], large);
}

TEST_F(WebSocketTest, ClosingSendsTheCodeAndReasonAndReportsTheEnd) {
  std::optional<fw::WebSocketClosed> closed;
  auto subscription = client.closed().subscribe([&closed](const fw::WebSocketClosed& c) { closed = c; });
  openOrFail(client, server.wsUrl("/realtime"), offering({"tolbrenn.v2"}));

  client.close(4001, "signed out");
  // The client's event and the server's record can come in either order, so both are awaited.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return closed.has_value() && !server.webSocketCloses().empty(); }));
  EXPECT_EQ(server.webSocketCloses()[0].code, 4001);
  EXPECT_EQ(server.webSocketCloses()[0].reason, "signed out");
  EXPECT_FALSE(client.isOpen());
  // Sending on a closed socket must throw; otherwise the caller would take a lost message for a
  // sent one.
  EXPECT_THROW(client.send("late"), WebSocketException);
}

TEST_F(WebSocketTest, AServerCloseReachesTheClientWithItsCodeAndReason) {
  std::optional<fw::WebSocketClosed> closed;
  auto subscription = client.closed().subscribe([&closed](const fw::WebSocketClosed& c) { closed = c; });
  openOrFail(client, server.wsUrl("/realtime"), offering({"tolbrenn.v2"}));

  server.closeWebSockets(4403, "forbidden");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return closed.has_value(); }));
  EXPECT_EQ(closed->code, 4403);
  EXPECT_EQ(closed->reason, "forbidden");
  EXPECT_FALSE(client.isOpen());
}

TEST_F(WebSocketTest, ASubscriberMayDestroyTheClientOnClose) {
  auto owned = std::make_unique<WebSocketClient>();
  bool closedSeen = false;
  auto subscription = owned->closed().subscribe([&](const fw::WebSocketClosed&) {
    closedSeen = true;
    // Destroys the client while it is still notifying this subscriber, so the client must not
    // touch its own members once the handler returns. `subscription` also outlives the client and
    // must cope with that when it is released.
    owned.reset();
  });
  openOrFail(*owned, server.wsUrl("/realtime"), offering({}));
  server.closeWebSockets(1000, "bye");
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return closedSeen; }));
  EXPECT_EQ(owned, nullptr);
}

// The server is reached and answers over HTTP, so the error carries a status, unlike a refused
// connection.
TEST_F(WebSocketTest, OpeningAPathWithoutASocketIsAHandshakeRefusalWithItsStatus) {
  WebSocketException e = openFailure(client, server.wsUrl("/missing"), offering({}));
  EXPECT_EQ(e.kind(), WebSocketErrorKind::handshakeRefused) << e.what();
  EXPECT_EQ(e.status(), 404);
  EXPECT_NE(std::string(e.what()).find("404"), std::string::npos) << e.what();
  EXPECT_FALSE(client.isOpen());
}

TEST(WebSocketOpen, NoServerIsARefusal) {
  WebSocketClient client;
  WebSocketException e =
      openFailure(client, "ws://127.0.0.1:" + std::to_string(StallingListener::closedPort()) + "/realtime", offering({}));
  EXPECT_EQ(e.kind(), WebSocketErrorKind::refused) << e.what();
  EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
}

TEST(WebSocketOpen, AStallingServerTimesOutWithTheOpenTimeOut) {
  LoopbackServer server;
  server.on("GET", "/realtime", LoopbackReply::stalled());
  WebSocketClient client;
  auto options = offering({"tolbrenn.v1"});
  options.openTimeout = 200ms;
  WebSocketException e = openFailure(client, server.wsUrl("/realtime?token=s3cr3t"), options);
  EXPECT_EQ(e.kind(), WebSocketErrorKind::timedOut) << e.what();
  EXPECT_NE(std::string(e.what()).find("200 ms"), std::string::npos) << e.what();
  // The query string can hold a token, and error texts end up in logs, so the message must leave
  // it out.
  EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << e.what();
  // A single request shows that the client did not retry after the timeout.
  EXPECT_EQ(server.requests().size(), 1u);
}

// Here the time runs out while connecting, before a request can be sent; the stalled reply above
// covers the wait after it.
TEST(WebSocketOpen, APeerThatNeverAcceptsTimesOut) {
  StallingListener listener(StallingListener::Mode::neverConnects);
  WebSocketClient client;
  auto options = offering({});
  options.openTimeout = 200ms;
  EXPECT_EQ(openFailure(client, listener.wsUrl() + "/realtime", options).kind(), WebSocketErrorKind::timedOut);
}

TEST(WebSocketOpen, CancellingTheOpenEndsIt) {
  LoopbackServer server;
  auto cancellable = Gio::Cancellable::create();
  server.on("GET", "/realtime", [cancellable](const testsupport::RecordedRequest&) {
    // Cancelling from the request handler ensures that the open is under way. The reply then
    // stalls, so only the cancellation can end the open before its 5 s limit.
    cancellable->cancel();
    return LoopbackReply::stalled();
  });
  WebSocketClient client;
  auto options = offering({});
  options.cancellable = cancellable;
  EXPECT_EQ(openFailure(client, server.wsUrl("/realtime"), options).kind(), WebSocketErrorKind::cancelled);
}

TEST(WebSocketOpen, AnAddressThatIsNotWebSocketIsRefusedAtOnce) {
  WebSocketClient client;
  // An attempt to connect to a closed port would give `refused`; `other` shows that the address is
  // turned down first. The second call reuses the client after a failed open.
  EXPECT_EQ(openFailure(client, "http://127.0.0.1:1/x", offering({})).kind(), WebSocketErrorKind::other);
  EXPECT_EQ(openFailure(client, "not an address", offering({})).kind(), WebSocketErrorKind::other);
}

}  // namespace
