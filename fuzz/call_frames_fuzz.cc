// The readers of the realtime socket's frames and of the call answers over any text: the
// first line is a base address for the socket's address, the rest a frame or an answer
// that every call reader reads. Nothing may fail on content, and what a reader gives
// keeps its promises (a signal has a known type and a call id, a call has an id, an ICE
// server has addresses).
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "data/calls/call_candidate.h"
#include "data/calls/call_signal.h"
#include "data/calls/call_signaling.h"
#include "data/calls/client_call_consent.h"
#include "data/calls/ice_server_config.h"
#include "data/calls/voip_call.h"
#include "data/sync/comms_frame.h"
#include "data/sync/realtime_change.h"
#include "fuzz_input.h"

namespace {

constexpr std::array<std::string_view, 10> kSignalTypes{
    "call.incoming",    "call.invite",  "call.accepted", "call.ended",    "call.taken", "call.invite_accepted",
    "call.transferred", "webrtc.offer", "webrtc.answer", "webrtc.ice_candidate"};

void readCall(const fw::Json& value) {
  if (auto call = app::VoipCall::fromJson(value)) {
    fuzzing::require(!call->id.empty(), "a call has an id");
    for (const std::string& id : call->targetUserIds) fuzzing::require(!id.empty(), "no empty target user id");
  }
}

void readFrame(const fw::Json& frame) {
  (void)app::RealtimeChange::fromFrame(frame);
  (void)app::CommsFrame::fromFrame(frame);
  if (auto signal = app::CallSignal::fromFrame(frame)) {
    fuzzing::require(!signal->callId.empty(), "a signal has a call id");
    fuzzing::require(std::find(kSignalTypes.begin(), kSignalTypes.end(), signal->type) != kSignalTypes.end(),
                     "a signal has a known type");
    fuzzing::require(!signal->incoming || signal->isIncoming(), "incoming details only on a ringing signal");
    if (signal->type == "call.incoming") fuzzing::require(!signal->calleeId, "no callee on call.incoming");
    const fw::Json relay = app::buildRelayFrame(signal->callId, signal->payload.value_or(fw::Json()),
                                                signal->fromUserId, signal->type);
    (void)relay.dump(-1, ' ', false, fw::Json::error_handler_t::replace);
  }
  (void)app::IncomingCallSignal::fromJson(frame);
  readCall(frame);
  if (frame.is_object() && frame.contains("call")) readCall(frame["call"]);
  for (const app::IceServerConfig& server : app::IceServerConfig::listFromJson(frame)) {
    fuzzing::require(!server.urls.empty(), "an ICE server has addresses");
    (void)server.toRtcMap();
  }
  (void)app::CallCandidate::listFromJson(frame);
  (void)app::ClientCallConsent::fromJson(frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [base, rest] = fuzzing::firstLine(fuzzing::textOf(data, size));
  const std::string uri = app::callSocketUri(std::string(base));
  fuzzing::require(uri.empty() || uri.starts_with("ws://") || uri.starts_with("wss://"), "a ws or wss address");
  const fw::Json frame = fw::Json::parse(rest.begin(), rest.end(), nullptr, false);
  if (!frame.is_discarded()) readFrame(frame);
  return 0;
}
