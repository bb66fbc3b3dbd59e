#pragma once

#include <engine/messenger.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fixes_testing {

inline constexpr const char* kControlChannel = "biz.kavribiz.ruruzidi/tracking";
inline constexpr const char* kEventChannel = "biz.kavribiz.ruruzidi/tracking/events";

// The tracking service's control channel as a script: what "start" and "stop" answer,
// from which poll on "isRunning" is true (0: never), and what "drainQueued" gives. Every
// call is recorded by its method name. It also serves the events channel, holding the
// sink of the one listener so that the test can send fixes.
class ScriptedService {
 public:
  explicit ScriptedService(engine::Messenger& messenger) {
    messenger.setMethodHandler(
        kControlChannel, [this](const std::string& method, const nlohmann::json& args, engine::MethodReply reply) {
          calls.push_back(method);
          if (method == "start") {
            startArguments = args;
            polls = 0;
            if (refuseStart) return reply.error("service_refused", "the service did not start");
            return reply.success();
          }
          if (method == "isRunning") {
            ++polls;
            return reply.success(runningFromPoll > 0 && polls >= runningFromPoll);
          }
          if (method == "drainQueued") {
            if (refuseDrain) return reply.error("refused", "no");
            return reply.success(drained);
          }
          if (method == "stop" && refuseStop) return reply.error("stop_failed", "busy");
          reply.success();
        });
    engine::StreamHandler stream;
    stream.onListen = [this](const nlohmann::json&, engine::EventSink sink) -> std::optional<engine::ChannelError> {
      ++listens;
      sink_.emplace(sink);
      return std::nullopt;
    };
    stream.onCancel = [](const nlohmann::json&) {};
    messenger.setStreamHandler(kEventChannel, stream);
  }

  bool listening() const { return sink_.has_value(); }
  void send(const nlohmann::json& event) const { sink_->success(event); }
  int count(const std::string& method) const {
    int n = 0;
    for (const auto& c : calls) n += c == method;
    return n;
  }

  std::vector<std::string> calls;
  nlohmann::json startArguments;
  bool refuseStart = false;
  bool refuseStop = false;
  bool refuseDrain = false;
  int runningFromPoll = 1;
  int polls = 0;
  int listens = 0;
  nlohmann::json drained = nullptr;

 private:
  std::optional<engine::EventSink> sink_;
};

inline nlohmann::json fixEventAt(std::int64_t at) { return {{"latitude", 36.7}, {"longitude", 3.05}, {"fixAt", at}}; }

}  // namespace fixes_testing
