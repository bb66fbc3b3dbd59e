#pragma once

#include <engine/messenger.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "async/task.h"
#include "channels/method_channel.h"

namespace fw {

// The desktop's WebRTC engine, reached over the WebRTC plugin's channels: microphone
// streams, peer connections on a stream, descriptions, candidates, mute, the speaker
// switch and the recorders of a stream's input (the microphone) and output (what its
// connections receive, mixed). Failures arrive as the engine's ChannelError.
class WebrtcClient {
 public:
  struct MediaStream {
    std::string id;
    std::vector<std::string> audioTracks;
  };
  // What a session description is made of on the wire.
  struct Description {
    std::string sdp;
    std::string type;
  };
  struct Candidate {
    std::string candidate;
    nlohmann::json sdpMid;         // text or null
    nlohmann::json sdpMLineIndex;  // whole number or null
  };
  // One event of one peer connection: a local candidate, a state word of the connection
  // or of its ICE transport, or a remote track.
  struct PeerEvent {
    enum class Kind { candidate, state, track } kind = Kind::state;
    Candidate candidate;
    std::string state;
    std::string streamId;
  };

  explicit WebrtcClient(engine::Messenger& messenger);

  // Whether this machine's capture source starts; an answer without the word reads as yes.
  Task<bool> hasAudioInput() const;
  Task<MediaStream> getUserMedia(nlohmann::json constraints) const;
  Task<void> disposeStream(std::string streamId) const;
  // A connection on the stream's pipeline with the given configuration ("iceServers", ...).
  Task<std::string> createPeerConnection(std::string streamId, nlohmann::json configuration) const;
  Task<void> addTrack(std::string pcId, std::string trackId) const;
  Task<Description> createOffer(std::string pcId, nlohmann::json constraints) const;
  Task<Description> createAnswer(std::string pcId) const;
  Task<void> setLocalDescription(std::string pcId, Description description) const;
  Task<void> setRemoteDescription(std::string pcId, Description description) const;
  Task<void> addCandidate(std::string pcId, Candidate candidate) const;
  Task<void> closePeerConnection(std::string pcId) const;
  Task<void> setMicrophoneMute(std::string trackId, bool mute) const;
  Task<void> setSpeakerphoneOn(bool on) const;
  // channel "input" or "output"; yields the recorder's id.
  Task<std::string> startRecorder(std::string streamId, std::string path, std::string channel) const;
  // Yields the finished file's path once it is complete.
  Task<std::string> stopRecorder(std::string recorderId) const;

  // The events of one connection until the subscription ends.
  engine::EventSubscription listen(const std::string& pcId, std::function<void(const PeerEvent&)> onEvent) const;

 private:
  engine::Messenger* messenger_;
  MethodChannel channel_;
};

}  // namespace fw
