#pragma once

#include <async/task.h>
#include <engine/messenger.h>
#include <webrtc/webrtc_client.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/calls/ice_server_config.h"
#include "data/sync/broadcast_controller.h"
#include "json/json.h"

namespace app {

// An event of one extra peer connection: its state word or one of its local candidates.
struct PeerMediaEvent {
  std::string peerId;
  std::optional<std::string> state;
  std::optional<fw::Json> candidate;
};

// One finished recording file of a call: side "near" (the microphone) or "far".
struct RecordedLeg {
  std::string side;
  std::string path;
  bool operator==(const RecordedLeg&) const = default;
};

// An operation on a connection that is not there.
class CallMediaStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The audio of one voice call over the WebRTC engine: the microphone stream, the main
// connection to the other party, extra connections keyed by the user id at their other
// end, mute, the speaker and the two recorded legs. Made for one call and not used again
// after dispose.
class WebRtcCallMedia {
 public:
  struct Options {
    // Where the legs are written; empty: the user's private directory, read once.
    std::string tempDir;
    // Milliseconds since the Unix epoch, for the legs' names.
    std::function<std::int64_t()> nowMs;
  };

  WebRtcCallMedia(engine::Messenger& messenger, Options options = {});
  ~WebRtcCallMedia();
  WebRtcCallMedia(const WebRtcCallMedia&) = delete;
  WebRtcCallMedia& operator=(const WebRtcCallMedia&) = delete;

  fw::Task<void> open(std::vector<IceServerConfig> iceServers);
  fw::Task<void> openPeer(std::string key, std::vector<IceServerConfig> iceServers);
  // {"sdp", "type"} of a new offer or answer, already the local description.
  fw::Task<fw::Json> makeOffer();
  fw::Task<fw::Json> makeOfferFor(std::string key);
  fw::Task<fw::Json> makeAnswer();
  fw::Task<fw::Json> makeAnswerFor(std::string key);
  fw::Task<void> acceptDescription(fw::Json description);
  fw::Task<void> acceptDescriptionFor(std::string key, fw::Json description);
  fw::Task<void> acceptCandidate(fw::Json candidate);
  fw::Task<void> acceptCandidateFor(std::string key, fw::Json candidate);
  fw::Task<void> closePeer(std::string key);
  fw::Task<void> setMuted(bool muted);
  fw::Task<void> setSpeaker(bool on);
  fw::Task<void> startRecording();
  fw::Task<std::vector<RecordedLeg>> stopRecording();
  fw::Task<void> dispose();

  BroadcastController<fw::Json>& localCandidates() { return localCandidates_; }
  BroadcastController<std::string>& connectionStates() { return connectionStates_; }
  BroadcastController<PeerMediaEvent>& peerEvents() { return peerEvents_; }

  // Where the legs of the current or last recording are (empty when none).
  const std::string& nearPath() const { return nearPath_; }
  const std::string& farPath() const { return farPath_; }

 private:
  struct Connection {
    std::string pcId;
    engine::EventSubscription events;
  };

  fw::Task<void> ensureStream();
  fw::Task<std::string> createConnection(const std::vector<IceServerConfig>& iceServers);
  fw::Task<void> addTracks(const std::string& pcId);
  const std::string& mainId() const;
  const std::string& extraId(const std::string& key) const;
  // The main connection without a key, else the extra one under it.
  std::string connectionId(const std::optional<std::string>& key) const;
  fw::Task<fw::Json> describe(bool offer, std::optional<std::string> key);
  fw::Task<void> setRemote(std::string pcId, fw::Json description);
  fw::Task<void> addCandidateTo(std::optional<std::string> key, fw::Json candidate);

  fw::WebrtcClient client_;
  std::string tempDir_;
  std::function<std::int64_t()> nowMs_;
  BroadcastController<fw::Json> localCandidates_;
  BroadcastController<std::string> connectionStates_;
  BroadcastController<PeerMediaEvent> peerEvents_;
  std::map<std::string, Connection> extraPeers_;
  std::optional<Connection> main_;
  std::optional<fw::WebrtcClient::MediaStream> localStream_;
  std::optional<std::string> remoteStream_;
  std::optional<std::string> nearRecorder_;
  std::optional<std::string> farRecorder_;
  std::string nearPath_;
  std::string farPath_;
};

}  // namespace app
