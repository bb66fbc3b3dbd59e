#pragma once

#include <async/broadcast.h>
#include <async/cancelled_error.h>
#include <async/task.h>
#include <channels/method_channel.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/notifications/call_push.h"

namespace engine {
class Messenger;
}

namespace app {

class KavriApi;

// A notification channel's sound, as the platform lists it.
struct ChannelSound {
  std::string key;
  std::string label;
  std::string sound;
  friend bool operator==(const ChannelSound&, const ChannelSound&) = default;
};

// The device's side of push notifications. On the desktop there is no push messaging
// service: registering always fails (logged), so no token is ever held, and the
// notification channel's calls take their fallbacks. No operation fails.
class PushNotifications {
 public:
  // Gives the device's push token, or throws when there is none.
  using TokenSource = std::function<fw::Task<std::string>()>;
  // The desktop's: no push messaging service.
  static TokenSource desktopTokenSource();

  PushNotifications(KavriApi& api, engine::Messenger& messenger, TokenSource tokenSource = desktopTokenSource());

  fw::Task<void> registerDevice();
  // Removes the token from the server; the request ends in flight when `cancellable` is.
  fw::Task<void> unregister(fw::Cancellable cancellable = {});
  const std::optional<std::string>& token() const { return token_; }

  fw::Task<std::vector<ChannelSound>> channelSounds() const;
  fw::Task<void> previewSound(std::string key, std::string sound) const;
  fw::Task<std::optional<bool>> ringWhenSilent() const;
  fw::Task<void> setRingWhenSilent(bool enabled) const;

  // Foreground push messages. Without a push service each stream logs why and ends at once
  // (`onDone` on a later turn of the loop) without events.
  [[nodiscard]] fw::Subscription callPushStream(std::function<void(const CallPush&)> onEvent,
                                                std::function<void()> onDone) const;
  [[nodiscard]] fw::Subscription callCancelledPushStream(std::function<void(const std::string&)> onEvent,
                                                         std::function<void()> onDone) const;

 private:
  KavriApi* api_;
  fw::MethodChannel channel_;
  TokenSource tokenSource_;
  std::optional<std::string> token_;
};

}  // namespace app
