#include <engine/channel_error.h>

namespace engine {

ChannelError::ChannelError(std::string code, std::string message, nlohmann::json details)
    : std::runtime_error(code + ": " + message),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)) {}

}  // namespace engine
