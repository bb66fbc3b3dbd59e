#pragma once

#include <async/task.h>
#include <channels/method_channel.h>

#include <optional>

#include "data/notifications/notification_data.h"

namespace engine {
class Messenger;
}

namespace app {

// The platform's record of the notification whose tap started or resumed the application.
class AlertTap {
 public:
  explicit AlertTap(engine::Messenger& messenger);

  // The tapped notification's data, once; none when the answer is not a map or when no
  // platform side serves the channel (the desktop). Other failures reach the caller.
  fw::Task<std::optional<NotificationData>> takePending() const;
  // Removes any handler of the channel; the root component calls it when it closes.
  void stopListening() const;

 private:
  engine::Messenger* messenger_;
  fw::MethodChannel channel_;
};

}  // namespace app
