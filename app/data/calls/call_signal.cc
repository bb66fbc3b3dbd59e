#include "data/calls/call_signal.h"

#include <json/json_members.h>
#include <json/json_text.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

namespace app {

namespace {

constexpr std::array<std::string_view, 10> kSignalTypes{
    "call.incoming",        "call.invite",      "call.accepted", "call.ended",    "call.taken",
    "call.invite_accepted", "call.transferred", "webrtc.offer",  "webrtc.answer", "webrtc.ice_candidate"};

// True for the JSON value true and for the text "1".
bool trueOrOne(const fw::Json& payload, std::string_view key) {
  const fw::Json& value = fw::json::memberOrNull(payload, key);
  return (value.is_boolean() && value.get<bool>()) || (value.is_string() && value.get_ref<const std::string&>() == "1");
}

}  // namespace

std::optional<IncomingCallSignal> IncomingCallSignal::fromJson(const fw::Json& payload) {
  if (!payload.is_object()) return std::nullopt;
  IncomingCallSignal incoming;
  incoming.callId = fw::json::text(payload, "callId");
  if (incoming.callId.empty()) return std::nullopt;
  incoming.callerId = fw::json::text(payload, "callerId");
  incoming.record = fw::json::flag(payload, "record");
  incoming.callerName = fw::json::optionalString(payload, "callerName");
  incoming.kind = fw::json::optionalString(payload, "kind").value_or("staff");
  incoming.customerName = fw::json::optionalNonEmptyString(payload, "customerName");
  incoming.orderId = fw::json::optionalNonEmptyString(payload, "orderId");
  incoming.consentPending = fw::json::optionalString(payload, "recordingConsent") == "pending";
  incoming.invite = trueOrOne(payload, "invite");
  incoming.transfer = trueOrOne(payload, "transfer");
  return incoming;
}

std::optional<CallSignal> CallSignal::fromFrame(const fw::Json& frame) {
  if (!frame.is_object()) return std::nullopt;
  const fw::Json* source = &frame;
  if (fw::json::optionalString(frame, "type") == "comms")
    if (const fw::Json* event = fw::json::objectMember(frame, "event")) source = event;
  const auto type = fw::json::optionalString(*source, "type");
  if (!type || std::find(kSignalTypes.begin(), kSignalTypes.end(), *type) == kSignalTypes.end()) return std::nullopt;
  const fw::Json payload = fw::json::objectOrEmpty(*source, "payload");

  CallSignal signal;
  signal.type = *type;
  signal.callId = fw::json::optionalText(payload, "callId").value_or(fw::json::text(*source, "resourceId"));
  if (signal.callId.empty()) return std::nullopt;
  signal.from = fw::json::optionalText(payload, "from");
  if (const fw::Json* call = fw::json::member(payload, "call")) signal.call = VoipCall::fromJson(*call);
  if (signal.isIncoming()) signal.incoming = IncomingCallSignal::fromJson(payload);
  signal.endReason = fw::json::optionalText(payload, "endReason");
  signal.recording = fw::json::optionalFlag(payload, "recording");
  if (const fw::Json* body = fw::json::firstMember(payload, {"payload", "sdp", "candidate"})) signal.payload = *body;
  signal.quickReply = fw::json::optionalString(payload, "quickReply");
  if (signal.type != "call.incoming") signal.calleeId = fw::json::optionalNonEmptyString(payload, "calleeId");
  signal.recorderUserId = fw::json::optionalNonEmptyString(payload, "recorderUserId");
  signal.kind = fw::json::optionalNonEmptyString(payload, "kind");
  signal.joined = fw::json::optionalNonEmptyString(payload, "joined");
  signal.fromUserId = fw::json::optionalNonEmptyString(payload, "from");
  signal.toUserId = fw::json::optionalNonEmptyString(payload, "to");
  return signal;
}

}  // namespace app
