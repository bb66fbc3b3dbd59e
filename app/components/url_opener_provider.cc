#include "components/url_opener_provider.h"

#include <channels/method_channel.h>
#include <engine/plugin_channels.h>
#include <state/state.h>

#include "base/platform/messenger_provider.h"

namespace app {

namespace {

fw::Task<bool> launchOver(engine::Messenger* messenger, std::string url) {
  fw::MethodChannel channel(*messenger, engine::channels::kUrlLauncher);
  nlohmann::json arguments = nlohmann::json::object();
  arguments["url"] = url;
  const nlohmann::json answer = co_await channel.invoke("launch", std::move(arguments));
  co_return answer.is_boolean() && answer.get<bool>();
}

}  // namespace

const fw::Provider<UrlOpener> urlOpenerProvider([](fw::Ref& ref) -> UrlOpener {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  return [messenger](std::string url) { return launchOver(messenger, std::move(url)); };
});

}  // namespace app
