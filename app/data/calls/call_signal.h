#pragma once

#include <optional>
#include <string>

#include "data/calls/voip_call.h"
#include "json/json.h"

namespace app {

// The details of a ringing call, read from the payload of "call.incoming" or "call.invite".
struct IncomingCallSignal {
  std::string callId;    // never empty
  std::string callerId;  // empty when missing
  bool record = false;
  std::optional<std::string> callerName;
  std::string kind = "staff";
  std::optional<std::string> customerName;
  std::optional<std::string> orderId;
  bool consentPending = false;
  bool invite = false;
  bool transfer = false;

  // None for a payload that is no object or has no call id.
  static std::optional<IncomingCallSignal> fromJson(const fw::Json& payload);
};

// One call or WebRTC frame of the realtime socket. Every field but type and callId may be
// absent.
struct CallSignal {
  std::string type;
  std::string callId;  // never empty
  std::optional<std::string> from;
  std::optional<VoipCall> call;
  std::optional<IncomingCallSignal> incoming;
  std::optional<std::string> endReason;
  std::optional<bool> recording;
  std::optional<fw::Json> payload;  // the session description or ICE candidate
  std::optional<std::string> quickReply;
  std::optional<std::string> calleeId;
  std::optional<std::string> recorderUserId;
  std::optional<std::string> kind;
  std::optional<std::string> joined;
  std::optional<std::string> fromUserId;
  std::optional<std::string> toUserId;

  bool isIncoming() const { return type == "call.incoming" || type == "call.invite"; }

  // A frame of one of the ten signal types ("call.incoming", "call.invite",
  // "call.accepted", "call.ended", "call.taken", "call.invite_accepted",
  // "call.transferred", "webrtc.offer", "webrtc.answer", "webrtc.ice_candidate"), at the
  // top level or as the event of a "comms" frame, whose call id comes from the payload or
  // else the frame's "resourceId". None for anything else.
  static std::optional<CallSignal> fromFrame(const fw::Json& frame);
};

}  // namespace app
