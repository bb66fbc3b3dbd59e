#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fw {

enum class WebSocketErrorKind {
  refused,           // no connection: refused, unreachable, unknown host, TLS refused
  timedOut,          // not open within the open time-out
  handshakeRefused,  // the server answered the upgrade with another status (status())
  cancelled,         // the open's cancellable was cancelled, or the client went away
  notOpen,           // sending on a socket that is not open
  other,             // any other failure
};

std::string_view webSocketErrorKindName(WebSocketErrorKind kind);

// The failure of the WebSocket client; what() says what happened and to which address.
class WebSocketException : public std::runtime_error {
 public:
  WebSocketException(WebSocketErrorKind kind, const std::string& message, std::optional<int> status = std::nullopt)
      : std::runtime_error(message), kind_(kind), status_(status) {}

  WebSocketErrorKind kind() const { return kind_; }
  // The HTTP status of a refused handshake.
  std::optional<int> status() const { return status_; }

 private:
  WebSocketErrorKind kind_;
  std::optional<int> status_;
};

}  // namespace fw
