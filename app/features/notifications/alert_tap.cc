/*
 * Asks the platform over one channel for the tapped notification and converts the JSON answer to
 * notification data. The messenger is kept beside the channel because stopListening clears the
 * handler through it, so it must outlive this object.
 */
#include "features/notifications/alert_tap.h"

#include <engine/messenger.h>

#include "navigation/bubble/notification_channels.h"

namespace app {

AlertTap::AlertTap(engine::Messenger& messenger) : messenger_(&messenger), channel_(messenger, channels::kAlertTap) {}

fw::Task<std::optional<NotificationData>> AlertTap::takePending() const {
  nlohmann::json answer;
  try {
    auto call = channel_.invoke("takePending", nullptr);
    answer = co_await std::move(call);
  } catch (const engine::ChannelError& e) {
    if (!e.isMissingPlugin()) throw;
    co_return std::nullopt;
  }
  co_return notificationDataFrom(answer);
}

void AlertTap::stopListening() const { messenger_->setMethodHandler(channels::kAlertTap, nullptr); }

}  // namespace app
