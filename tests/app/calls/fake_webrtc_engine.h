#pragma once

// A stand-in for the WebRTC plugin on a messenger: it answers every method as the plugin
// would, records the calls, and sends the events that a test asks for.
#include <engine/messenger.h>
#include <engine/plugin_channels.h>

#include <map>
#include <string>
#include <vector>

namespace calls_testing {

struct Call {
  std::string method;
  nlohmann::json args;
};

// Answers every method as the plugin would; stopRecorder yields `stopPath` when set.
struct FakeEngine {
  engine::Messenger messenger;
  std::vector<Call> calls;
  std::string stopPath;
  std::vector<std::string> failing;  // methods that answer with an error
  bool audioInput = true;            // what hasAudioInput answers
  std::map<std::string, engine::EventSink> sinks;
  int next = 0;

  FakeEngine() {
    messenger.setMethodHandler(engine::channels::kWebrtc, [this](const std::string& method, const nlohmann::json& args,
                                                                  engine::MethodReply reply) {
      calls.push_back({method, args});
      for (const auto& f : failing)
        if (f == method) return reply.error("failed", method + " failed");
      if (method == "hasAudioInput") return reply.success({{"available", audioInput}});
      if (method == "getUserMedia") return reply.success({{"streamId", "s1"}, {"audioTracks", {"s1/audio"}}});
      if (method == "createPeerConnection") return reply.success({{"pcId", "pc" + std::to_string(++next)}});
      if (method == "createOffer") return reply.success({{"sdp", "v=0 offer"}, {"type", "offer"}});
      if (method == "createAnswer") return reply.success({{"sdp", "v=0 answer"}, {"type", "answer"}});
      if (method == "startRecorder") return reply.success({{"recorderId", "r" + std::to_string(++next)}});
      if (method == "stopRecorder") return reply.success({{"path", stopPath}});
      reply.success();
    });
    messenger.setStreamHandler(engine::channels::kWebrtcEvents,
                               {[this](const nlohmann::json& args, engine::EventSink sink) {
                                  sinks.insert_or_assign(args.value("pcId", ""), sink);
                                  return std::optional<engine::ChannelError>();
                                },
                                [this](const nlohmann::json& args) { sinks.erase(args.value("pcId", "")); }});
  }
  std::vector<std::string> methods() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.method);
    return out;
  }
  int count(const std::string& method) const {
    int n = 0;
    for (const auto& c : calls) n += c.method == method;
    return n;
  }
  const Call* last(const std::string& method) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->method == method) return &*it;
    return nullptr;
  }
  // A state word of connection `pcId` ("pc1" is the first one made).
  void state(const std::string& pcId, const std::string& word) {
    auto it = sinks.find(pcId);
    if (it != sinks.end()) it->second.success({{"event", "state"}, {"state", word}});
  }
};

}  // namespace calls_testing
