#pragma once

#include <engine/messenger.h>

#include <optional>
#include <string>
#include <vector>

namespace webrtc_plugin {

// Where a call's audio comes from and goes to, and the addresses that ICE may use. Each
// source and sink is a GStreamer description such as "audiotestsrc is-live=true".
struct WebrtcSettings {
  std::string source = "autoaudiosrc";
  std::string sink = "autoaudiosink";
  // Empty: ICE finds the machine's addresses itself.
  std::vector<std::string> localAddresses;

  // The defaults, replaced by TOLBRENN_CALL_AUDIO_SOURCE, TOLBRENN_CALL_AUDIO_SINK and
  // TOLBRENN_CALL_ICE_ADDRESSES (addresses separated by commas) when they are set.
  static WebrtcSettings fromEnvironment();
};

// The first of the elements that calls need (webrtcbin, opusenc, voaacenc, mp4mux) that
// this machine's GStreamer does not have; none when every one is there.
std::optional<std::string> missingWebrtcElement();

// Serves the WebRTC method channel and its event channel on `messenger`: one GStreamer
// pipeline per microphone stream, holding the stream's peer connections (webrtcbin), the
// mix of what they receive and the recorders of both.
//
// Methods (arguments -> answer):
//   hasAudioInput -> {"available": whether the capture source starts}
//   getUserMedia {"audio", "video"} -> {"streamId", "audioTracks": [track id]}
//   disposeStream {"streamId"}
//   createPeerConnection {"streamId", "configuration": {"iceServers", "sdpSemantics"}} -> {"pcId"}
//   addTrack {"pcId", "trackId"}
//   createOffer {"pcId", "constraints"} / createAnswer {"pcId"} -> {"sdp", "type"}
//   setLocalDescription / setRemoteDescription {"pcId", "sdp", "type"}
//   addCandidate {"pcId", "candidate", "sdpMid", "sdpMLineIndex"}
//   closePeerConnection {"pcId"}
//   setMicrophoneMute {"trackId", "mute"}; setSpeakerphoneOn {"on"}
//   startRecorder {"streamId", "path", "channel": "input" | "output"} -> {"recorderId"}
//   stopRecorder {"recorderId"} -> {"path"}
// Events, listened with {"pcId"}: {"event": "candidate", "candidate", "sdpMid",
// "sdpMLineIndex"}, {"event": "state", "state": word}, {"event": "track", "streamId"}.
void registerWebrtcHandlers(engine::Messenger& messenger, WebrtcSettings settings);

}  // namespace webrtc_plugin
