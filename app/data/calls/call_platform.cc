#include "data/calls/call_platform.h"

#include <channels/method_channel.h>
#include <engine/channel_error.h>
#include <engine/messenger.h>
#include <json/json_members.h>
#include <log/debug_log.h>

#include <utility>

namespace app {

struct CallPlatform::Core : std::enable_shared_from_this<Core> {
  explicit Core(std::function<engine::Messenger*()> m) : messenger(std::move(m)) {}

  std::function<engine::Messenger*()> messenger;
  engine::Messenger* boundTo = nullptr;
  BroadcastController<std::string> endCalls;

  void bind() {
    if (boundTo) return;
    engine::Messenger* m = nullptr;
    try {
      m = messenger ? messenger() : nullptr;
    } catch (...) {
      return;  // tried again by the next operation
    }
    if (!m) return;
    std::weak_ptr<Core> weak = weak_from_this();
    m->setInboundMethodHandler(
        kChannel, [weak](const std::string& method, const nlohmann::json& arguments, engine::MethodReply reply) {
          auto self = weak.lock();
          if (self && method == "endCall") {
            self->endCalls.add(fw::json::text(fw::Json(arguments), "callId"));
          }
          reply.success(nullptr);
        });
    boundTo = m;
  }

  static fw::Task<nlohmann::json> invoke(std::shared_ptr<Core> core, std::string method, nlohmann::json arguments) {
    core->bind();
    try {
      engine::Messenger* m = core->boundTo ? core->boundTo : core->messenger();
      if (!m) throw std::runtime_error("no messenger");
      const fw::MethodChannel channel(*m, kChannel);
      fw::Task<nlohmann::json> calling = channel.invoke(method, std::move(arguments));
      nlohmann::json answer = co_await std::move(calling);
      co_return answer;
    } catch (const engine::ChannelError& e) {
      if (e.isMissingPlugin()) co_return nullptr;
      fw::debugLog("calls: ", method + " failed: " + e.what());
    } catch (...) {
      fw::debugLog("calls: ", method + " failed: " + fw::describeFailure(std::current_exception()));
    }
    co_return nullptr;
  }

  static fw::Task<void> call(std::shared_ptr<Core> core, std::string method, nlohmann::json arguments) {
    fw::Task<nlohmann::json> calling = invoke(std::move(core), std::move(method), std::move(arguments));
    co_await std::move(calling);
  }

  static fw::Task<std::optional<bool>> maybeTruth(std::shared_ptr<Core> core, std::string method,
                                                  nlohmann::json arguments) {
    fw::Task<nlohmann::json> calling = invoke(std::move(core), std::move(method), std::move(arguments));
    const nlohmann::json answer = co_await std::move(calling);
    if (!answer.is_boolean()) co_return std::nullopt;
    co_return answer.get<bool>();
  }

  static fw::Task<bool> truth(std::shared_ptr<Core> core, std::string method) {
    fw::Task<std::optional<bool>> asking = maybeTruth(std::move(core), std::move(method), nullptr);
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer.value_or(false);
  }

  static fw::Task<std::optional<std::string>> text(std::shared_ptr<Core> core, std::string method) {
    fw::Task<nlohmann::json> calling = invoke(std::move(core), std::move(method), nullptr);
    const nlohmann::json answer = co_await std::move(calling);
    if (answer.is_null()) co_return std::nullopt;
    co_return answer.is_string() ? answer.get<std::string>() : answer.dump();
  }
};

CallPlatform::CallPlatform(std::function<engine::Messenger*()> messenger)
    : core_(std::make_shared<Core>(std::move(messenger))) {}

// The inbound handler stays on the messenger, which may already be gone: it holds the
// core weakly, and once the core has gone it only answers with no result.
CallPlatform::~CallPlatform() = default;

fw::Task<void> CallPlatform::configure(std::string baseUrl) {
  return Core::call(core_, "configure", {{"baseUrl", std::move(baseUrl)}});
}

fw::Task<std::optional<bool>> CallPlatform::showIncoming(nlohmann::json info) {
  return Core::maybeTruth(core_, "showIncoming", std::move(info));
}

fw::Task<void> CallPlatform::dismissIncoming(std::string callId) {
  return Core::call(core_, "dismissIncoming", {{"callId", std::move(callId)}});
}

fw::Task<void> CallPlatform::setForeground(bool foreground) {
  return Core::call(core_, "setForeground", {{"foreground", foreground}});
}

fw::Task<std::optional<bool>> CallPlatform::startOngoing(std::string callId, bool connected, std::string name,
                                                         bool recorded) {
  nlohmann::json arguments = {
      {"callId", std::move(callId)}, {"name", std::move(name)}, {"recorded", recorded}, {"connected", connected}};
  return Core::maybeTruth(core_, "startOngoing", std::move(arguments));
}

fw::Task<void> CallPlatform::stopOngoing() { return Core::call(core_, "stopOngoing", nullptr); }

fw::Task<std::optional<std::string>> CallPlatform::takePendingEndCall() {
  return Core::text(core_, "takePendingEndCall");
}

fw::Task<bool> CallPlatform::shouldAskFullScreenIntent() { return Core::truth(core_, "shouldAskFullScreenIntent"); }

fw::Task<bool> CallPlatform::openFullScreenSettings() { return Core::truth(core_, "openFullScreenSettings"); }

BroadcastController<std::string>& CallPlatform::endCallRequests() {
  core_->bind();
  return core_->endCalls;
}

bool CallPlatform::bound() const { return core_->boundTo != nullptr; }

}  // namespace app
