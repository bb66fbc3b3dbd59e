#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <vector>

#include "data/calls/call_readers.h"
#include "json/json.h"

namespace app {

// The server's record of one voice call. Built only by fromJson.
struct VoipCall {
  std::string id;
  std::string callerId;
  std::string calleeId;
  CallStatus status = CallStatus::unknown;
  CallConsent recordingConsent = CallConsent::notRequired;
  bool recordingRequested = false;
  std::optional<std::string> endReason;
  std::optional<Glib::DateTime> answeredAt;  // UTC
  std::optional<std::string> callerName;
  std::string kind = "staff";
  std::optional<std::string> quickReply;
  std::vector<std::string> targetUserIds;
  std::optional<std::string> orderId;
  std::optional<std::string> recorderUserId;
  std::optional<std::string> customerName;

  // None for a value that is no object or whose "id" gives an empty text.
  static std::optional<VoipCall> fromJson(const fw::Json& value);

  bool isCustomerCall() const { return kind == "customer"; }
  bool isCaller(const std::string& userId) const { return userId == callerId; }
  bool isCallee(const std::string& userId) const { return userId == calleeId; }
  bool isLive() const { return status == CallStatus::ringing || status == CallStatus::accepted; }
};

}  // namespace app
