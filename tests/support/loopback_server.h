#pragma once

#include <libsoup/soup.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/loopback_reply.h"
#include "support/recorded_request.h"

namespace testsupport {

using LoopbackHandler = std::function<LoopbackReply(const RecordedRequest& request)>;

// A scripted backend for tests: a libsoup server inside the test process, listening on
// 127.0.0.1 on a port the kernel picks, answering from a route table and recording every
// request. It runs on the default main context, so it serves while the test drives the
// loop (fw::runSync, fw::runLoopUntil, waitUntil below).
//
//   testsupport::LoopbackServer server;
//   server.on("GET", "/api/v1/me", LoopbackReply::json(200, R"({"user":{}})"));
//   server.on("POST", "/api/v1/auth/refresh", [](const RecordedRequest& r) { ... });
//   fw::HttpClient client({.baseUrl = server.url("/api/v1")});
//   ...
//   EXPECT_EQ(server.countOf("POST", "/api/v1/auth/refresh"), 1u);
//
// A request without a route is recorded and answered 404 {"error":"no_route"}; a handler
// that throws is answered 500 with the exception's text.
class LoopbackServer {
 public:
  // https: a self-signed certificate for 127.0.0.1 that no client trusts, for the
  // bad-certificate failure.
  enum class Transport { http, https };

  // port: 0 (what tests use) lets the kernel pick a free one.
  explicit LoopbackServer(Transport transport = Transport::http, int port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const;                     // "http://127.0.0.1:<port>" ("https://" for https)
  std::string url(std::string_view path) const;    // baseUrl() + path
  std::string wsUrl(std::string_view path) const;  // "ws://127.0.0.1:<port>" + path ("wss://")

  // Routes, matched in the order added: `method` exactly ("*" for any), `path` exactly
  // (as sent, percent-encoded), or every path under a prefix when it ends in "/*".
  void on(std::string method, std::string path, LoopbackHandler handler);
  void on(std::string method, std::string path, LoopbackReply reply);
  // A handler that gives the replies one after the other and then repeats the last.
  static LoopbackHandler sequence(std::vector<LoopbackReply> replies);

  const std::vector<RecordedRequest>& requests() const { return requests_; }
  // Requests whose answer waits (a delay) or never comes (a stall) and whose client is
  // still there: a request that its client aborts leaves this count.
  std::size_t waitingCount() const { return pending_.size(); }
  std::size_t countOf(std::string_view method, std::string_view path) const;
  // Answers every request whose reply is held (LoopbackReply::held) and whose client is
  // still there; returns how many were answered.
  std::size_t releaseHeld();
  void clearRequests() { requests_.clear(); }

  // Runs the main loop until `predicate` holds or `timeout` passes; true when it held.
  static bool waitUntil(const std::function<bool()>& predicate,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // WebSocket endpoint at `path`, accepting the given subprotocols (the first of the
  // client's offers that is among them is chosen; none offered or none listed: none).
  void acceptWebSocket(std::string path, std::vector<std::string> protocols = {});
  struct WebSocketClose {
    int code = 0;
    std::string reason;
  };
  std::size_t webSocketCount() const { return sockets_.size(); }
  // The upgrade requests of accepted sockets, in order.
  const std::vector<RecordedRequest>& webSocketHandshakes() const { return handshakes_; }
  // The subprotocol chosen for accepted socket `index` ("" for none).
  std::string webSocketProtocol(std::size_t index) const;
  // Text frames from every client, in arrival order.
  const std::vector<std::string>& webSocketFrames() const { return frames_; }
  // Closings as the server saw them: the client's code and reason.
  const std::vector<WebSocketClose>& webSocketCloses() const { return closes_; }
  // Each text frame as it arrives, with the index of the socket it came on.
  void onWebSocketText(std::function<void(std::size_t index, const std::string& text)> handler) {
    onText_ = std::move(handler);
  }
  // To accepted socket `index`, when it is open.
  void sendWebSocketTextTo(std::size_t index, std::string_view text);
  // To every socket that is open.
  void sendWebSocketText(std::string_view text);
  void sendWebSocketBinary(std::string_view bytes);
  void closeWebSockets(int code, std::string_view reason);

 private:
  struct Route {
    std::string method;
    std::string path;
    LoopbackHandler handler;
  };
  struct Pending;
  struct Socket;

  static void onRequest(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self);
  static void onWebSocket(SoupServer*, SoupServerMessage* msg, const char*, SoupWebsocketConnection* connection,
                          gpointer self);
  static void onSocketMessage(SoupWebsocketConnection*, gint type, GBytes* bytes, gpointer self);
  static void onSocketClosed(SoupWebsocketConnection* connection, gpointer self);
  static void onPendingGone(SoupServerMessage* msg, gpointer self);
  static gboolean onClientSocket(GSocket* socket, GIOCondition condition, gpointer pending);
  LoopbackReply replyFor(const RecordedRequest& request);
  void answerLater(SoupServerMessage* msg, LoopbackReply reply);
  void forgetPending(SoupServerMessage* msg);

  SoupServer* server_ = nullptr;
  Transport transport_;
  int port_ = 0;
  std::vector<Route> routes_;
  std::vector<RecordedRequest> requests_;
  std::list<std::unique_ptr<Pending>> pending_;
  std::vector<std::unique_ptr<Socket>> sockets_;
  std::vector<RecordedRequest> handshakes_;
  std::vector<std::string> frames_;
  std::vector<WebSocketClose> closes_;
  std::function<void(std::size_t, const std::string&)> onText_;
};

}  // namespace testsupport
