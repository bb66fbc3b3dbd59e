#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "async/task.h"

namespace engine {
class Messenger;
}

namespace fw {

// A named method channel as a coroutine API. An error answer arrives as the engine's
// ChannelError exception (isMissingPlugin() for a channel nobody serves).
class MethodChannel {
 public:
  MethodChannel(engine::Messenger& messenger, std::string name);

  Task<nlohmann::json> invoke(std::string method, nlohmann::json arguments = nlohmann::json::object()) const;
  const std::string& name() const { return name_; }

 private:
  engine::Messenger* messenger_;
  std::string name_;
};

}  // namespace fw
