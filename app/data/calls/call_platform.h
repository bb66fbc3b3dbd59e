#pragma once

#include <async/task.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "data/sync/broadcast_controller.h"

namespace engine {
class Messenger;
}

namespace app {

// The bridge to a native call interface of the system (an incoming-call screen, an
// ongoing-call indicator, the full-screen notification setting). No operation fails
// toward its caller: without a native side every one answers none (false where a truth
// value is asked).
class CallPlatformHandle {
 public:
  virtual ~CallPlatformHandle() = default;

  virtual fw::Task<void> configure(std::string baseUrl) = 0;
  // `info`: text keys and values ("callId", "callerId", "callerName", "orgName", "kind",
  // "record", and "invite" or "transfer" when set).
  virtual fw::Task<std::optional<bool>> showIncoming(nlohmann::json info) = 0;
  virtual fw::Task<void> dismissIncoming(std::string callId) = 0;
  virtual fw::Task<void> setForeground(bool foreground) = 0;
  virtual fw::Task<std::optional<bool>> startOngoing(std::string callId, bool connected, std::string name,
                                                     bool recorded) = 0;
  virtual fw::Task<void> stopOngoing() = 0;
  // A call whose hang-up the user asked for while the application was not listening.
  virtual fw::Task<std::optional<std::string>> takePendingEndCall() = 0;
  virtual fw::Task<bool> shouldAskFullScreenIntent() = 0;
  virtual fw::Task<bool> openFullScreenSettings() = 0;
  // The call ids of hang-up requests from the native side; a request nobody listens to is
  // lost.
  virtual BroadcastController<std::string>& endCallRequests() = 0;
};

// The bridge, one per messenger (callPlatformProvider), on the method channel "biz.kavribiz.ruruzidi/calls". The desktop has no
// native side for it, so every call finds no handler and is answered none without a log
// line; any other failure leaves one line "calls: <method> failed: <failure>". Calls from
// the native side ("endCall" with its "callId") are answered on the channel's inbound
// side, which is bound on first use and bound again after a failed attempt.
class CallPlatform : public CallPlatformHandle {
 public:
  static constexpr const char* kChannel = "biz.kavribiz.ruruzidi/calls";

  // Over the messenger that `messenger` gives at each binding (it may throw or give none,
  // which leaves the bridge unbound until the next operation).
  explicit CallPlatform(std::function<engine::Messenger*()> messenger);
  ~CallPlatform() override;
  CallPlatform(const CallPlatform&) = delete;
  CallPlatform& operator=(const CallPlatform&) = delete;

  fw::Task<void> configure(std::string baseUrl) override;
  fw::Task<std::optional<bool>> showIncoming(nlohmann::json info) override;
  fw::Task<void> dismissIncoming(std::string callId) override;
  fw::Task<void> setForeground(bool foreground) override;
  fw::Task<std::optional<bool>> startOngoing(std::string callId, bool connected, std::string name,
                                             bool recorded) override;
  fw::Task<void> stopOngoing() override;
  fw::Task<std::optional<std::string>> takePendingEndCall() override;
  fw::Task<bool> shouldAskFullScreenIntent() override;
  fw::Task<bool> openFullScreenSettings() override;
  BroadcastController<std::string>& endCallRequests() override;

  bool bound() const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace app
