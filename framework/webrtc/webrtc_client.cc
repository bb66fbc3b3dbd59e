/*
 * Turns typed calls into JSON requests on the WebRTC plugin's method channel and reads the answers
 * back into plain structs. Each request is a coroutine that packs its arguments, awaits the
 * channel and picks out the fields it needs; nothing is caught here, so a failed call reaches
 * whoever awaits it. Events take a second path: listen() subscribes on the event channel for one
 * pcId and maps the JSON to PeerEvent. No stream or connection is remembered here, so callers keep
 * the ids and pass them to later calls.
 */
#include "webrtc/webrtc_client.h"

#include <engine/plugin_channels.h>

namespace fw {
namespace {

// A missing key, a value of another type and an answer that is no object all come out as an empty
// string, so an id the engine left out shows up as an empty id and not as an exception.
std::string text(const nlohmann::json& value, const char* key) {
  auto it = value.find(key);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

WebrtcClient::Description descriptionOf(const nlohmann::json& value) {
  return {text(value, "sdp"), text(value, "type")};
}

}  // namespace

// The messenger is kept by address and must outlive this client: listen() uses it directly, while
// requests go through channel_.
WebrtcClient::WebrtcClient(engine::Messenger& messenger)
    : messenger_(&messenger), channel_(messenger, engine::channels::kWebrtc) {}

// Arguments are built before each await: GCC 12 mishandles braced JSON inside co_await.
Task<bool> WebrtcClient::hasAudioInput() const {
  nlohmann::json answer = co_await channel_.invoke("hasAudioInput", nlohmann::json::object());
  // The object test comes first because value() throws on other JSON types. A null answer
  // therefore counts as true, and {"available": false} gives false.
  co_return !answer.is_object() || answer.value("available", true);
}

Task<WebrtcClient::MediaStream> WebrtcClient::getUserMedia(nlohmann::json constraints) const {
  nlohmann::json answer = co_await channel_.invoke("getUserMedia", std::move(constraints));
  MediaStream stream{text(answer, "streamId"), {}};
  // Entries that are not strings are skipped, and a missing or non-array list leaves no tracks:
  // ["a1", 7] gives the one track "a1".
  if (auto it = answer.find("audioTracks"); it != answer.end() && it->is_array())
    for (const auto& t : *it)
      if (t.is_string()) stream.audioTracks.push_back(t.get<std::string>());
  co_return stream;
}

// Ids are taken by value, here and in the other requests, because a coroutine keeps its parameters
// in its frame; a reference could dangle once the caller's expression has ended.
Task<void> WebrtcClient::disposeStream(std::string streamId) const {
  nlohmann::json args = nlohmann::json::object();
  args["streamId"] = std::move(streamId);
  co_await channel_.invoke("disposeStream", std::move(args));
}

Task<std::string> WebrtcClient::createPeerConnection(std::string streamId, nlohmann::json configuration) const {
  nlohmann::json args = nlohmann::json::object();
  args["streamId"] = std::move(streamId);
  args["configuration"] = std::move(configuration);
  nlohmann::json answer = co_await channel_.invoke("createPeerConnection", std::move(args));
  co_return text(answer, "pcId");
}

Task<void> WebrtcClient::addTrack(std::string pcId, std::string trackId) const {
  nlohmann::json args = nlohmann::json::object();
  args["pcId"] = std::move(pcId);
  args["trackId"] = std::move(trackId);
  co_await channel_.invoke("addTrack", std::move(args));
}

Task<WebrtcClient::Description> WebrtcClient::createOffer(std::string pcId, nlohmann::json constraints) const {
  nlohmann::json args = nlohmann::json::object();
  args["pcId"] = std::move(pcId);
  args["constraints"] = std::move(constraints);
  nlohmann::json answer = co_await channel_.invoke("createOffer", std::move(args));
  co_return descriptionOf(answer);
}

Task<WebrtcClient::Description> WebrtcClient::createAnswer(std::string pcId) const {
  nlohmann::json args = nlohmann::json::object();
  args["pcId"] = std::move(pcId);
  nlohmann::json answer = co_await channel_.invoke("createAnswer", std::move(args));
  co_return descriptionOf(answer);
}

// Sends the same two keys that descriptionOf() reads, so the result of createOffer() or
// createAnswer() can be passed in as it is.
Task<void> WebrtcClient::setLocalDescription(std::string pcId, Description d) const {
  nlohmann::json args = nlohmann::json::object();
  args["pcId"] = std::move(pcId);
  args["sdp"] = std::move(d.sdp);
  args["type"] = std::move(d.type);
  co_await channel_.invoke("setLocalDescription", std::move(args));
}

Task<void> WebrtcClient::setRemoteDescription(std::string pcId, Description d) const {
  nlohmann::json args = nlohmann::json::object();
  args["pcId"] = std::move(pcId);
  args["sdp"] = std::move(d.sdp);
  args["type"] = std::move(d.type);
  co_await channel_.invoke("setRemoteDescription", std::move(args));
}

// The two sdp fields travel as raw JSON, so a null stays a null instead of turning into "" or 0.
Task<void> WebrtcClient::addCandidate(std::string pcId, Candidate c) const {
  nlohmann::json args = nlohmann::json::object();
  args["pcId"] = std::move(pcId);
  args["candidate"] = std::move(c.candidate);
  args["sdpMid"] = std::move(c.sdpMid);
  args["sdpMLineIndex"] = std::move(c.sdpMLineIndex);
  co_await channel_.invoke("addCandidate", std::move(args));
}

Task<void> WebrtcClient::closePeerConnection(std::string pcId) const {
  nlohmann::json args = nlohmann::json::object();
  args["pcId"] = std::move(pcId);
  co_await channel_.invoke("closePeerConnection", std::move(args));
}

Task<void> WebrtcClient::setMicrophoneMute(std::string trackId, bool mute) const {
  nlohmann::json args = nlohmann::json::object();
  args["trackId"] = std::move(trackId);
  args["mute"] = mute;
  co_await channel_.invoke("setMicrophoneMute", std::move(args));
}

Task<void> WebrtcClient::setSpeakerphoneOn(bool on) const {
  nlohmann::json args = nlohmann::json::object();
  args["on"] = on;
  co_await channel_.invoke("setSpeakerphoneOn", std::move(args));
}

Task<std::string> WebrtcClient::startRecorder(std::string streamId, std::string path, std::string channel) const {
  nlohmann::json args = nlohmann::json::object();
  args["streamId"] = std::move(streamId);
  args["path"] = std::move(path);
  args["channel"] = std::move(channel);
  nlohmann::json answer = co_await channel_.invoke("startRecorder", std::move(args));
  co_return text(answer, "recorderId");
}

Task<std::string> WebrtcClient::stopRecorder(std::string recorderId) const {
  nlohmann::json args = nlohmann::json::object();
  args["recorderId"] = std::move(recorderId);
  nlohmann::json answer = co_await channel_.invoke("stopRecorder", std::move(args));
  co_return text(answer, "path");
}

// Fills just the fields that belong to the event's kind; the others keep their defaults, so a
// subscriber must look at `kind` first.
engine::EventSubscription WebrtcClient::listen(const std::string& pcId,
                                               std::function<void(const PeerEvent&)> onEvent) const {
  engine::EventCallbacks callbacks;
  callbacks.onEvent = [onEvent = std::move(onEvent)](const nlohmann::json& e) {
    PeerEvent event;
    const std::string kind = text(e, "event");
    if (kind == "candidate") {
      event.kind = PeerEvent::Kind::candidate;
      event.candidate.candidate = text(e, "candidate");
      // value() needs an object, and `e` is one here: for any other type text() gives an empty
      // kind, which returns below.
      event.candidate.sdpMid = e.value("sdpMid", nlohmann::json());
      event.candidate.sdpMLineIndex = e.value("sdpMLineIndex", nlohmann::json());
    } else if (kind == "state") {
      event.kind = PeerEvent::Kind::state;
      event.state = text(e, "state");
    } else if (kind == "track") {
      event.kind = PeerEvent::Kind::track;
      event.streamId = text(e, "streamId");
    } else {
      // An unknown kind is dropped before onEvent, since a default PeerEvent would pass for a
      // state event with an empty word.
      return;
    }
    onEvent(event);
  };
  callbacks.onError = [](const engine::ChannelError&) {};
  callbacks.onDone = [] {};
  // Braced JSON can stand inside the call here because listen() is not a coroutine.
  return messenger_->listen(engine::channels::kWebrtcEvents, {{"pcId", pcId}}, std::move(callbacks));
}

}  // namespace fw
