#pragma once

#include <async/broadcast.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

// One WebSocket connection of the realtime socket, as CallSignaling sees it: it starts
// opening when it is made, tells once whether it became ready, hands over its incoming
// text frames, and takes outgoing ones.
class RealtimeChannel {
 public:
  struct Listener {
    std::function<void(const std::string& text)> onMessage;
    std::function<void(const std::string& error)> onError;
    std::function<void()> onDone;
  };

  virtual ~RealtimeChannel() = default;

  // `done(true)` once the channel is open, `done(false)` when it could not open or was
  // closed first; at once when that is already known.
  virtual void whenReady(std::function<void(bool ready)> done) = 0;
  // The incoming side: frames, then at most one error and the end.
  [[nodiscard]] virtual fw::Subscription listen(Listener listener) = 0;
  // Sends one text frame; throws when the channel is not open.
  virtual void send(const std::string& text) = 0;
  // Closes the outgoing side: an open connection starts its closing handshake (which ends
  // without anyone waiting), and an open still under way is given up, its connection
  // closed at once should the handshake complete after all.
  virtual void closeSink() = 0;
};

// Opens a channel to the address, offering the subprotocols in their order.
using RealtimeConnector =
    std::function<std::shared_ptr<RealtimeChannel>(const std::string& uri, const std::vector<std::string>& protocols)>;

// The connector over the framework's WebSocket client.
RealtimeConnector webSocketConnector();

}  // namespace app
