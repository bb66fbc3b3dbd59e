/*
 * Gives each kind of WebSocket failure a fixed text equal to its enumerator's name; a value
 * outside the enumeration falls past the switch and reads "other".
 */
#include "ws/web_socket_exception.h"

namespace fw {

std::string_view webSocketErrorKindName(WebSocketErrorKind kind) {
  switch (kind) {
    case WebSocketErrorKind::refused: return "refused";
    case WebSocketErrorKind::timedOut: return "timedOut";
    case WebSocketErrorKind::handshakeRefused: return "handshakeRefused";
    case WebSocketErrorKind::cancelled: return "cancelled";
    case WebSocketErrorKind::notOpen: return "notOpen";
    case WebSocketErrorKind::other: return "other";
  }
  return "other";
}

}  // namespace fw
