/*
 * Holds the device's push token and talks to the platform's notification channel. registerDevice()
 * fills token_ through the injected token source, and unregister() takes it out again and asks the
 * server to delete it, so the second does nothing until the first has succeeded. The channel
 * methods share one shape: invoke, await, and on an exception log and return a neutral value. The
 * two push streams are handed to DesktopCallPushSource.
 */
#include "features/notifications/push_notifications.h"

#include <async/main_loop.h>
#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <log/debug_log.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/api/kavri_api.h"
#include "data/notifications/call_push_source.h"
#include "navigation/bubble/notification_channels.h"

namespace app {

namespace {

constexpr const char* kNoPushService = "no push messaging service on this desktop";

}  // namespace

PushNotifications::TokenSource PushNotifications::desktopTokenSource() {
  return []() -> fw::Task<std::string> { throw std::runtime_error(kNoPushService); };
}

PushNotifications::PushNotifications(KavriApi& api, engine::Messenger& messenger, TokenSource tokenSource)
    : api_(&api), channel_(messenger, channels::kNotifications), tokenSource_(std::move(tokenSource)) {}

fw::Task<void> PushNotifications::registerDevice() {
  try {
    // The call stands inside the try because a source may throw before it gives a task, as the
    // desktop one does. A failure leaves token_ as it was.
    auto fetching = tokenSource_();
    token_ = co_await std::move(fetching);
  } catch (const std::exception& e) {
    fw::debugLog("push: register failed: ", e.what());
  }
}

fw::Task<void> PushNotifications::unregister(fw::Cancellable cancellable) {
  if (!token_) co_return;
  // The token leaves token_ before the request starts: a second call meanwhile finds nothing to
  // remove, and a failed removal is not repeated with it.
  const std::string token = *std::exchange(token_, std::nullopt);
  try {
    fw::HttpRequest request = fw::HttpRequest::del("/push/tokens");
    request.query.emplace_back("token", token);
    request.cancellable = std::move(cancellable);
    auto sending = api_->client().fetch(std::move(request));
    co_await std::move(sending);
  } catch (const fw::CancelledError&) {
    // Its provider went: no failure to report.
  } catch (const std::exception& e) {
    fw::debugLog("push: unregister failed: ", e.what());
  }
}

fw::Task<std::vector<ChannelSound>> PushNotifications::channelSounds() const {
  std::vector<ChannelSound> sounds;
  try {
    auto call = channel_.invoke("listChannelSounds", nlohmann::json::object());
    const fw::Json answer(co_await std::move(call));
    for (const fw::Json& entry : fw::json::objectsOf(&answer)) {
      ChannelSound sound{fw::json::text(entry, "key"), fw::json::text(entry, "label"), fw::json::text(entry, "sound")};
      // previewSound() names a channel by its key, so an entry without one is skipped.
      if (!sound.key.empty()) sounds.push_back(std::move(sound));
    }
  } catch (const std::exception& e) {
    fw::debugLog("push: listChannelSounds failed: ", e.what());
    // Drops entries gathered before the failure, so the result is the full list or an empty one.
    sounds.clear();
  }
  co_return sounds;
}

fw::Task<void> PushNotifications::previewSound(std::string key, std::string sound) const {
  try {
    nlohmann::json choice = nlohmann::json::object();
    choice["key"] = key;
    choice["sound"] = sound;
    auto set = channel_.invoke("setChannelSound", std::move(choice));
    // Setting the choice is awaited before the preview, whose call carries the key alone; if
    // setting fails, the preview is skipped.
    co_await std::move(set);
    nlohmann::json preview = nlohmann::json::object();
    preview["key"] = key;
    auto play = channel_.invoke("previewSound", std::move(preview));
    co_await std::move(play);
  } catch (const std::exception& e) {
    fw::debugLog("push: previewSound failed: ", e.what());
  }
}

fw::Task<std::optional<bool>> PushNotifications::ringWhenSilent() const {
  try {
    auto call = channel_.invoke("getRingWhenSilent", nlohmann::json::object());
    const nlohmann::json answer = co_await std::move(call);
    if (answer.is_boolean()) co_return answer.get<bool>();
    // Caught just below, so an answer of the wrong type ends as nullopt like a failed call,
    // distinct from a real false.
    throw std::runtime_error("the answer is not true or false");
  } catch (const std::exception& e) {
    fw::debugLog("push: getRingWhenSilent failed: ", e.what());
  }
  co_return std::nullopt;
}

fw::Task<void> PushNotifications::setRingWhenSilent(bool enabled) const {
  try {
    nlohmann::json arguments = nlohmann::json::object();
    arguments["enabled"] = enabled;
    auto call = channel_.invoke("setRingWhenSilent", std::move(arguments));
    co_await std::move(call);
  } catch (const std::exception& e) {
    fw::debugLog("push: setRingWhenSilent failed: ", e.what());
  }
}

fw::Subscription PushNotifications::callPushStream(std::function<void(const CallPush&)>,
                                                   std::function<void()> onDone) const {
  // The event callback is dropped and an empty one passed on; onDone alone reaches the source.
  return DesktopCallPushSource().callPushStream({}, std::move(onDone));
}

fw::Subscription PushNotifications::callCancelledPushStream(std::function<void(const std::string&)>,
                                                            std::function<void()> onDone) const {
  return DesktopCallPushSource().callCancelledPushStream({}, std::move(onDone));
}

}  // namespace app
