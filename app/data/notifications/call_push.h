#pragma once

#include <optional>
#include <string>

#include "data/notifications/notification_data.h"

namespace app {

// One incoming-call push message.
struct CallPush {
  std::string callId;
  std::string callerId;
  bool record = false;
  std::string callerName;
  std::string orgName;
  std::string kind = "staff";
  std::string customerName;
  bool recordingConsentPending = false;
  bool invite = false;
  bool transfer = false;

  // None unless the data's "type" is "call.incoming" and it names a call.
  static std::optional<CallPush> fromData(const NotificationData& data);

  friend bool operator==(const CallPush&, const CallPush&) = default;
};

// The call id of a "call.cancelled" message; none for any other message.
std::optional<std::string> cancelledCallIdFrom(const NotificationData& data);

}  // namespace app
