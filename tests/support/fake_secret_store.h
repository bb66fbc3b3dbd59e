#pragma once

#include <engine/messenger.h>
#include <engine/plugin_channels.h>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Serves the secret-storage channel from a map, in place of the plugin. It records every
// call, and can refuse every call the way a stopped secret service does, or only the
// deletions, the way a keyring that has become read-only does.
class FakeSecretStore {
 public:
  explicit FakeSecretStore(engine::Messenger& messenger) {
    messenger.setMethodHandler(engine::channels::kSecretStorage,
                               [this](const std::string& method, const nlohmann::json& args, engine::MethodReply reply) {
                                 handle(method, args, reply);
                               });
  }

  std::map<std::string, std::string> values;
  std::vector<std::string> calls;  // "method key"
  bool refuseAll = false;
  bool refuseDeletes = false;

 private:
  void handle(const std::string& method, const nlohmann::json& args, const engine::MethodReply& reply) {
    std::string key = args.contains("key") ? args["key"].get<std::string>() : "";
    calls.push_back(key.empty() ? method : method + " " + key);
    if (refuseAll) return reply.error("secret-store-unavailable", "The name is not activatable");
    if (refuseDeletes && method.starts_with("delete"))
      return reply.error("secret-store-read-only", "Read-only keyring");
    if (method == "read") {
      auto it = values.find(key);
      return reply.success(it == values.end() ? nlohmann::json(nullptr) : nlohmann::json(it->second));
    }
    if (method == "write") {
      values[key] = args["value"].get<std::string>();
      return reply.success();
    }
    if (method == "delete") {
      values.erase(key);
      return reply.success();
    }
    if (method == "readAll") return reply.success(nlohmann::json(values));
    if (method == "deleteAll") {
      values.clear();
      return reply.success();
    }
    reply.notImplemented();
  }
};

}  // namespace testsupport
