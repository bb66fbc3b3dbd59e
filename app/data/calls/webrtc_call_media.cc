/*
 * Runs the audio side of a call by sending requests to the WebRTC client and republishing its
 * events. Opening a connection, main or extra, first makes sure that the shared microphone stream
 * exists, then creates the connection, listens to it and adds the tracks. Offers, answers and
 * candidates come after that, since they look up the connection id and throw without one. The
 * methods are coroutines over shared members, so a peer can vanish during a co_await, and some
 * methods look it up again afterwards. Local candidates and states leave through broadcast
 * controllers, which dispose closes last.
 */
#include "data/calls/webrtc_call_media.h"

#include <files/private_temp_dir.h>
#include <glib.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <exception>

#include <filesystem>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"

namespace app {

namespace {
constexpr const char* kLogPrefix = "calls: ";
}  // namespace
namespace {

fw::Json configurationOf(const std::vector<IceServerConfig>& iceServers) {
  fw::Json servers = fw::Json::array();
  for (const auto& s : iceServers) servers.push_back(s.toRtcMap());
  return {{"iceServers", servers}, {"sdpSemantics", "unified-plan"}};
}

// Uses the same three keys that addCandidateTo reads, so a candidate published here can be handed
// to the other end's acceptCandidate unchanged.
fw::Json candidateMap(const fw::WebrtcClient::Candidate& c) {
  return {{"candidate", c.candidate}, {"sdpMid", c.sdpMid}, {"sdpMLineIndex", c.sdpMLineIndex}};
}

// A failed lookup is logged and gives empty text instead of an exception, so it does not stop the
// constructor that calls this.
std::string defaultTempDir() {
  try {
    return fw::PrivateTempDir::path();
  } catch (const std::exception& e) {
    logUnlessCancelled(kLogPrefix, "path failed", std::current_exception());
    g_warning("calls: no private directory for recordings: %s", e.what());
    return {};
  }
}

bool nonEmptyFile(const std::string& path) {
  std::error_code ec;
  // The final check of ec matters: on an error file_size returns the largest unsigned value, which
  // would pass the "> 0" test on its own.
  return !path.empty() && std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

fw::Json microphoneRequest() {
  fw::Json request = fw::Json::object();
  request["audio"] = true;
  request["video"] = false;
  return request;
}

}  // namespace

// The default clock divides GLib's microseconds by 1000: 1700000000123456 becomes 1700000000123
// ms.
WebRtcCallMedia::WebRtcCallMedia(engine::Messenger& messenger, Options options)
    : client_(messenger),
      tempDir_(options.tempDir.empty() ? defaultTempDir() : options.tempDir),
      nowMs_(options.nowMs ? std::move(options.nowMs)
                           : std::function<std::int64_t()>([] { return g_get_real_time() / 1000; })) {}

WebRtcCallMedia::~WebRtcCallMedia() = default;

fw::Task<void> WebRtcCallMedia::ensureStream() {
  if (!localStream_) localStream_ = co_await client_.getUserMedia(microphoneRequest());
}

// Dereferences localStream_, so ensureStream must have finished first.
fw::Task<std::string> WebRtcCallMedia::createConnection(const std::vector<IceServerConfig>& iceServers) {
  co_return co_await client_.createPeerConnection(localStream_->id, configurationOf(iceServers));
}

fw::Task<void> WebRtcCallMedia::addTracks(const std::string& pcId) {
  if (!localStream_) co_return;
  for (const auto& track : localStream_->audioTracks) co_await client_.addTrack(pcId, track);
}

// One stream serves every connection: one that an extra peer asked for first is kept.
fw::Task<void> WebRtcCallMedia::open(std::vector<IceServerConfig> iceServers) {
  co_await ensureStream();
  // The stream comes first because the connection is created with its id.
  std::string pcId = co_await createConnection(iceServers);
  main_ = Connection{pcId, {}};
  main_->events = client_.listen(pcId, [this](const fw::WebrtcClient::PeerEvent& e) {
    using Kind = fw::WebrtcClient::PeerEvent::Kind;
    // A candidate event with an empty line carries no address to pass on, so it is dropped here;
    // addCandidateTo ignores such lines on the way in as well.
    if (e.kind == Kind::candidate && !e.candidate.candidate.empty())
      localCandidates_.add(candidateMap(e.candidate));
    else if (e.kind == Kind::state)
      connectionStates_.add(e.state);
    else if (e.kind == Kind::track && !e.streamId.empty())
      remoteStream_ = e.streamId;
  });
  co_await addTracks(pcId);
}

fw::Task<void> WebRtcCallMedia::openPeer(std::string key, std::vector<IceServerConfig> iceServers) {
  if (extraPeers_.count(key)) co_return;
  co_await ensureStream();
  // Checked again because another openPeer for the same key may have stored its entry while this
  // one waited for the microphone.
  if (extraPeers_.count(key)) co_return;
  // Stored under the key before anything else, so that a second open for it does nothing.
  extraPeers_[key] = Connection{};
  std::string pcId;
  try {
    pcId = co_await createConnection(iceServers);
  } catch (...) {
    // Removes the placeholder so that a later openPeer can try this key again; otherwise the first
    // check would turn it away. The caller still gets the exception.
    extraPeers_.erase(key);
    throw;
  }
  // Looked up afresh because closePeer or dispose may have removed the entry during the wait. The
  // new connection is then in no map, so it has to be closed here.
  auto it = extraPeers_.find(key);
  if (it == extraPeers_.end()) {  // closed meanwhile
    co_await client_.closePeerConnection(pcId);
    co_return;
  }
  it->second.pcId = pcId;
  it->second.events = client_.listen(pcId, [this, key](const fw::WebrtcClient::PeerEvent& e) {
    using Kind = fw::WebrtcClient::PeerEvent::Kind;
    if (e.kind == Kind::candidate && !e.candidate.candidate.empty())
      peerEvents_.add(PeerMediaEvent{key, std::nullopt, candidateMap(e.candidate)});
    else if (e.kind == Kind::state)
      peerEvents_.add(PeerMediaEvent{key, e.state, std::nullopt});
    else if (e.kind == Kind::track && !e.streamId.empty())
      remoteStream_ = e.streamId;
  });
  co_await addTracks(pcId);
}

const std::string& WebRtcCallMedia::mainId() const {
  if (!main_) throw CallMediaStateError("call media not opened");
  return main_->pcId;
}

// An entry whose pcId is still empty is a placeholder left by an openPeer in progress, and counts
// as not opened.
const std::string& WebRtcCallMedia::extraId(const std::string& key) const {
  auto it = extraPeers_.find(key);
  if (it == extraPeers_.end() || it->second.pcId.empty()) throw CallMediaStateError("extra peer not opened: " + key);
  return it->second.pcId;
}

std::string WebRtcCallMedia::connectionId(const std::optional<std::string>& key) const {
  return key ? extraId(*key) : mainId();
}

// Creates the offer or answer and sets it as the local description before returning it, so the
// caller only has to send the result. The key picks an extra peer; none means the main connection.
fw::Task<fw::Json> WebRtcCallMedia::describe(bool offer, std::optional<std::string> key) {
  std::string pcId = connectionId(key);
  fw::WebrtcClient::Description d;
  if (offer) {
    fw::Json options = fw::Json::object();
    options["offerToReceiveAudio"] = true;
    d = co_await client_.createOffer(pcId, std::move(options));
  } else {
    d = co_await client_.createAnswer(pcId);
  }
  // Resolved a second time because the connection may have been closed while the description was
  // being made; this then throws CallMediaStateError instead of using a dead id.
  pcId = connectionId(key);
  co_await client_.setLocalDescription(pcId, d);
  fw::Json map = fw::Json::object();
  map["sdp"] = d.sdp;
  map["type"] = d.type;
  co_return map;
}

fw::Task<fw::Json> WebRtcCallMedia::makeOffer() { return describe(true, std::nullopt); }
fw::Task<fw::Json> WebRtcCallMedia::makeOfferFor(std::string key) { return describe(true, std::move(key)); }
fw::Task<fw::Json> WebRtcCallMedia::makeAnswer() { return describe(false, std::nullopt); }
fw::Task<fw::Json> WebRtcCallMedia::makeAnswerFor(std::string key) { return describe(false, std::move(key)); }

fw::Task<void> WebRtcCallMedia::setRemote(std::string pcId, fw::Json description) {
  fw::WebrtcClient::Description d{fw::json::text(description, "sdp"), fw::json::text(description, "type")};
  co_await client_.setRemoteDescription(pcId, std::move(d));
}

fw::Task<void> WebRtcCallMedia::acceptDescription(fw::Json description) {
  // An incomplete description is ignored before the connection is looked up, so it does not throw
  // even when nothing is open.
  if (fw::json::text(description, "type").empty() || fw::json::text(description, "sdp").empty()) co_return;
  co_await setRemote(mainId(), std::move(description));
}

fw::Task<void> WebRtcCallMedia::acceptDescriptionFor(std::string key, fw::Json description) {
  if (fw::json::text(description, "type").empty() || fw::json::text(description, "sdp").empty()) co_return;
  co_await setRemote(extraId(key), std::move(description));
}

// The order of the checks decides the outcome: an empty candidate line returns quietly, then a
// missing connection throws CallMediaStateError, and only then is sdpMid checked.
fw::Task<void> WebRtcCallMedia::addCandidateTo(std::optional<std::string> key, fw::Json candidate) {
  const std::string line = fw::json::text(candidate, "candidate");
  if (line.empty()) co_return;
  const std::string pcId = connectionId(key);
  fw::Json mid = fw::json::memberOrNull(candidate, "sdpMid");
  if (!mid.is_null() && !mid.is_string()) throw std::invalid_argument("sdpMid is neither text nor null");
  // Stays null when the candidate gives no index, because 0 is a real value that names the first
  // media section.
  fw::Json index = nullptr;
  if (auto n = fw::json::optionalTruncatedInteger(candidate, "sdpMLineIndex")) index = *n;
  fw::WebrtcClient::Candidate c{line, mid, index};
  co_await client_.addCandidate(pcId, std::move(c));
}

fw::Task<void> WebRtcCallMedia::acceptCandidate(fw::Json candidate) {
  return addCandidateTo(std::nullopt, std::move(candidate));
}

fw::Task<void> WebRtcCallMedia::acceptCandidateFor(std::string key, fw::Json candidate) {
  return addCandidateTo(std::move(key), std::move(candidate));
}

fw::Task<void> WebRtcCallMedia::closePeer(std::string key) {
  auto it = extraPeers_.find(key);
  if (it == extraPeers_.end()) co_return;
  // Moved out and erased before the first co_await, so a second closePeer for the key finds
  // nothing and an openPeer still waiting sees that its entry is gone.
  Connection c = std::move(it->second);
  extraPeers_.erase(it);
  c.events.cancel();
  if (c.pcId.empty()) co_return;
  fw::Task<void> closePeerConnectionTried =
      bestEffort(kLogPrefix, "closePeerConnection failed", client_.closePeerConnection(c.pcId));
  co_await std::move(closePeerConnectionTried);
}

fw::Task<void> WebRtcCallMedia::setMuted(bool muted) {
  // The wish is not stored, so muting takes effect only once open or openPeer has obtained the
  // stream.
  if (!localStream_ || localStream_->audioTracks.empty()) co_return;
  co_await client_.setMicrophoneMute(localStream_->audioTracks.front(), muted);
}

fw::Task<void> WebRtcCallMedia::setSpeaker(bool on) {
  fw::Task<void> setSpeakerphoneOnTried =
      bestEffort(kLogPrefix, "setSpeakerphoneOn failed", client_.setSpeakerphoneOn(on));
  co_await std::move(setSpeakerphoneOnTried);
}

// Starts the near leg, then the far one. A near failure reaches the caller, while a far failure
// that is a std::exception is logged and the call goes on with the near leg alone.
fw::Task<void> WebRtcCallMedia::startRecording() {
  // Read once so that both names share the stamp: 1700000000123 gives call_near_1700000000123.m4a
  // and call_far_1700000000123.m4a.
  const std::string t = std::to_string(nowMs_());
  nearPath_ = tempDir_ + "/call_near_" + t + ".m4a";
  if (!localStream_) throw CallMediaStateError("call media not opened");
  nearRecorder_ = co_await client_.startRecorder(localStream_->id, nearPath_, "input");
  farPath_ = tempDir_ + "/call_far_" + t + ".m4a";
  try {
    farRecorder_ = co_await client_.startRecorder(localStream_->id, farPath_, "output");
  } catch (const std::exception&) {
    logUnlessCancelled(kLogPrefix, "startRecorder failed", std::current_exception());
    farPath_.clear();
  }
}

// Returns the legs that left a non-empty file, near before far; a leg that was not started is
// skipped. The paths are kept, so nearPath and farPath still answer afterwards.
fw::Task<std::vector<RecordedLeg>> WebRtcCallMedia::stopRecording() {
  std::vector<RecordedLeg> legs;
  struct Leg {
    const char* side;
    std::optional<std::string>* recorder;
    const std::string* path;
  };
  for (Leg leg : {Leg{"near", &nearRecorder_, &nearPath_}, Leg{"far", &farRecorder_, &farPath_}}) {
    if (!*leg.recorder) continue;
    std::string file;
    try {
      file = co_await client_.stopRecorder(**leg.recorder);
    } catch (const std::exception&) {
      logUnlessCancelled(kLogPrefix, "stopRecorder failed", std::current_exception());
    }
    // Reached with no name when stopping failed or reported none. The file may have been written
    // all the same, so the path chosen at the start is tried.
    if (file.empty()) file = *leg.path;
    if (!nonEmptyFile(file)) continue;
    legs.push_back({leg.side, file});
  }
  nearRecorder_.reset();
  farRecorder_.reset();
  co_return legs;
}

fw::Task<void> WebRtcCallMedia::dispose() {
  // Recorders stop while the connections and the stream still exist. The legs are discarded, so a
  // caller that wants them must call stopRecording first.
  if (nearRecorder_ || farRecorder_) (void)co_await stopRecording();
  // The loop suspends at each close, and a closePeer running meanwhile could erase from the member
  // map, so the loop walks a local copy that nothing else can reach.
  auto extras = std::move(extraPeers_);
  extraPeers_.clear();
  for (auto& [key, c] : extras) {
    c.events.cancel();
    if (c.pcId.empty()) continue;
    fw::Task<void> closePeerConnectionTried =
        bestEffort(kLogPrefix, "closePeerConnection failed", client_.closePeerConnection(c.pcId));
    co_await std::move(closePeerConnectionTried);
  }
  if (main_) {
    main_->events.cancel();
    // Copied because main_ is reset before the wait, which makes mainId throw from here on.
    std::string pcId = main_->pcId;
    main_.reset();
    fw::Task<void> closePeerConnectionTried =
        bestEffort(kLogPrefix, "closePeerConnection failed", client_.closePeerConnection(pcId));
    co_await std::move(closePeerConnectionTried);
  }
  if (localStream_) {
    std::string id = localStream_->id;
    localStream_.reset();
    fw::Task<void> disposeStreamTried = bestEffort(kLogPrefix, "disposeStream failed", client_.disposeStream(id));
    co_await std::move(disposeStreamTried);
  }
  if (remoteStream_) {
    std::string id = *remoteStream_;
    remoteStream_.reset();
    fw::Task<void> disposeStreamTried = bestEffort(kLogPrefix, "disposeStream failed", client_.disposeStream(id));
    co_await std::move(disposeStreamTried);
  }
  // Closed after the peer subscriptions were cancelled above, so their handlers no longer add to
  // these controllers.
  localCandidates_.close();
  connectionStates_.close();
  peerEvents_.close();
}

}  // namespace app
