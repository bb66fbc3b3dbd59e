/*
 * Reads call pushes out of flat text data, choosing by the "type" value and refusing a message
 * without a call id. Other missing values do not refuse it; they fall back to empty text, false or
 * the default kind.
 */
#include "data/notifications/call_push.h"

namespace app {

std::optional<CallPush> CallPush::fromData(const NotificationData& data) {
  if (dataValue(data, "type") != "call.incoming") return std::nullopt;
  CallPush push;
  push.callId = dataValue(data, "callId");
  if (push.callId.empty()) return std::nullopt;
  push.callerId = dataValue(data, "callerId");
  // Flags are true for exactly "1": a value of "true" reads as false.
  push.record = dataValue(data, "record") == "1";
  push.callerName = dataValue(data, "callerName");
  push.orgName = dataValue(data, "orgName");
  // The check keeps the default "staff" when the key is missing; a key present with empty text
  // gives an empty kind.
  if (data.contains("kind")) push.kind = dataValue(data, "kind");
  push.customerName = dataValue(data, "customerName");
  push.recordingConsentPending = dataValue(data, "recordingConsent") == "pending";
  push.invite = dataValue(data, "invite") == "1";
  push.transfer = dataValue(data, "transfer") == "1";
  return push;
}

std::optional<std::string> cancelledCallIdFrom(const NotificationData& data) {
  if (dataValue(data, "type") != "call.cancelled") return std::nullopt;
  std::string id = dataValue(data, "callId");
  if (id.empty()) return std::nullopt;
  return id;
}

}  // namespace app
