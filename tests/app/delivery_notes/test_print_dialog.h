#pragma once

#include <engine/messenger.h>
#include <engine/plugin_channels.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace printtest {

struct DialogCall {
  std::string name;
  nlohmann::json format;
  std::string document;
};

// The printing channel as the plugin serves it: every print dialog recorded, answered
// "printed" or with an error.
struct TestPrintDialog {
  explicit TestPrintDialog(engine::Messenger& messenger) {
    messenger.setMethodHandler(
        engine::channels::kPrinting,
        [this](const std::string& method, const nlohmann::json& args, engine::MethodReply reply) {
          if (method != "printDialog") return reply.notImplemented();
          const auto& bytes = args["document"].get_binary();
          calls.push_back({args["name"].get<std::string>(), args["format"], std::string(bytes.begin(), bytes.end())});
          if (failure) return reply.error("printing-failed", *failure);
          reply.success(true);
        });
  }
  std::vector<DialogCall> calls;
  std::optional<std::string> failure;
};

}  // namespace printtest
