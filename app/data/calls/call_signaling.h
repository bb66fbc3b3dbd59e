#pragma once

#include <async/task.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/calls/call_signal.h"
#include "data/calls/realtime_channel.h"
#include "data/sync/broadcast_controller.h"
#include "data/sync/comms_frame.h"
#include "data/sync/one_shot_timers.h"
#include "data/sync/realtime_change.h"
#include "json/json.h"

namespace app {

// The realtime socket as its owners hold it.
class CallSignalingHandle {
 public:
  virtual ~CallSignalingHandle() = default;

  // True when a channel is (or already was) current afterwards. Safe to call any number
  // of times; false once closed.
  virtual fw::Task<bool> connect() = 0;
  // Closes for good; the three streams end.
  virtual fw::Task<void> close() = 0;
  // One relay frame on the current channel; dropped silently without one.
  virtual void sendRelay(std::string callId, fw::Json payload, std::optional<std::string> to, std::string type) = 0;

  // The three streams live as long as the socket: reopening keeps their listeners.
  virtual BroadcastController<CallSignal>& signals() = 0;
  virtual BroadcastController<RealtimeChange>& changes() = 0;
  virtual BroadcastController<CommsFrame>& comms() = 0;
};

// The current access token, or none.
using TokenReader = std::function<fw::Task<std::optional<std::string>>()>;

// The client of the backend's one WebSocket endpoint "/ws". Every text frame is parsed
// once and goes to one of the three streams: change notices, call signals (a "comms"
// frame that wraps one included), chat events; anything else is dropped. A lost or failed
// channel is reopened after callBackoffDelay(n), n counting the reopens since the last
// good open; at most one reopen timer waits. Each open takes the token the reader gives at
// that moment (else the one given here) and sends it only inside the subprotocol
// "bearer." + token; nothing here logs the subprotocols, the handshake or a relay frame.
// A channel given up after a failed or late open is closed as well.
//
// Everything runs on the main loop. The object may go at any time: its destructor closes
// the current channel and cancels the timer, and work still under way sees it gone.
class CallSignaling : public CallSignalingHandle {
 public:
  struct Options {
    std::string baseUrl;  // the API's base address, with "/api/v1"
    std::string token;
    TokenReader tokenReader;  // may be empty
    RealtimeConnector connector = webSocketConnector();
    OneShotTimers timers = mainLoopTimers();
    std::chrono::milliseconds readyWait = std::chrono::seconds(10);
  };

  explicit CallSignaling(Options options);
  ~CallSignaling() override;
  CallSignaling(const CallSignaling&) = delete;
  CallSignaling& operator=(const CallSignaling&) = delete;

  fw::Task<bool> connect() override;
  fw::Task<void> close() override;
  void sendRelay(std::string callId, fw::Json payload, std::optional<std::string> to, std::string type) override;

  BroadcastController<CallSignal>& signals() override;
  BroadcastController<RealtimeChange>& changes() override;
  BroadcastController<CommsFrame>& comms() override;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

// "wss" for an "https" base and "ws" otherwise, the base's host, its port only when it is
// not the scheme's default, and the path "/ws" in place of the base's.
std::string callSocketUri(const std::string& baseUrl);
// "ruruzidi.v1", then "bearer." immediately followed by the token.
std::vector<std::string> realtimeSocketProtocols(const std::string& token);
// 2^n seconds for n clamped to 0..5, at most 30 s: 1, 2, 4, 8, 16, 30, 30, ...
std::chrono::milliseconds callBackoffDelay(int attempt);
// {"type", "callId", "to" (null without one), "payload"}, in this order.
fw::Json buildRelayFrame(const std::string& callId, const fw::Json& payload, const std::optional<std::string>& to,
                         const std::string& type);

}  // namespace app
