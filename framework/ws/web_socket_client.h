#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "async/broadcast.h"
#include "async/cancelled_error.h"
#include "async/task.h"
#include "http/http_headers.h"
#include "ws/web_socket_exception.h"

namespace fw {

struct WebSocketOpenOptions {
  // Offered in this order in "Sec-WebSocket-Protocol"; the server picks one (protocol()).
  std::vector<std::string> subprotocols;
  // Extra fields of the upgrade request, in this order.
  HttpHeaders headers;
  // Zero means none.
  std::chrono::milliseconds openTimeout = std::chrono::seconds(10);
  // Pings sent by the client while idle; zero sends none.
  std::chrono::seconds keepaliveInterval{0};
  Cancellable cancellable;
};

// How a socket ended: the close code and reason the peer sent (1006 and an empty reason
// when the connection broke without a closing handshake), and the transport error, if any.
struct WebSocketClosed {
  int code = 0;
  std::string reason;
  std::string error;
};

// One WebSocket connection over libsoup at a time. Text frames arrive through
// messages(), the end of the connection through closed(); both are delivered on the
// main loop, inside libsoup's own signal, in the order received. A subscriber may close
// or destroy the client from its callback. Binary frames are not used by the system and
// are dropped.
class WebSocketClient {
 public:
  WebSocketClient();
  ~WebSocketClient();  // closes an open socket with 1001 ("going away")
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // "ws://" or "wss://" address. Completes once the socket is open; fails with a
  // WebSocketException (refused, timedOut, handshakeRefused with the status, cancelled).
  // Opening while a socket is open closes that one first.
  Task<void> open(std::string url, WebSocketOpenOptions options = {});

  bool isOpen() const;
  // The subprotocol the server chose; empty when none (or not open).
  std::string protocol() const;

  // Sends one text frame; WebSocketException(notOpen) when the socket is not open.
  void send(std::string_view text);
  // Starts the closing handshake; closed() reports its end. Nothing when not open.
  void close(int code = 1000, std::string_view reason = {});

  Broadcast<std::string>& messages();
  Broadcast<WebSocketClosed>& closed();

 private:
  struct State;
  static Task<void> run(std::shared_ptr<State> state, std::string url, WebSocketOpenOptions options);
  std::shared_ptr<State> state_;
};

}  // namespace fw
