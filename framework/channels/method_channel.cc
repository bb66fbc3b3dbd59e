/*
 * Bridges the messenger's callback to a coroutine: invoke() suspends until the answer comes, then
 * returns its JSON or throws its ChannelError.
 */
#include "channels/method_channel.h"

#include <engine/messenger.h>

#include "async/callback_awaiter.h"

namespace fw {

MethodChannel::MethodChannel(engine::Messenger& messenger, std::string name)
    : messenger_(&messenger), name_(std::move(name)) {}

Task<nlohmann::json> MethodChannel::invoke(std::string method, nlohmann::json arguments) const {
  engine::Messenger* messenger = messenger_;
  std::string channel = name_;
  // A named awaiter: GCC 12 may destroy a lambda temporary inside co_await twice.
  auto answer = awaitCallback<nlohmann::json>([&](Resolver<nlohmann::json> resolver) {
    // The resolver is captured by value because the answer may come after the enclosing lambda has
    // returned; what that lambda holds by reference lives in the coroutine's frame.
    messenger->invokeMethod(channel, method, std::move(arguments), [resolver](engine::MethodResult result) {
      if (auto* error = std::get_if<engine::ChannelError>(&result))
        resolver.reject(*error);
      else
        resolver.resolve(std::move(std::get<nlohmann::json>(result)));
    });
  });
  co_return co_await answer;
}

}  // namespace fw
