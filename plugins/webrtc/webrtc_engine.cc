/*
 * Runs audio calls on GStreamer for a method channel and an event channel. A stream is one
 * pipeline holding the microphone and the playback mixer; peers and recorders are branches added
 * to it while it plays, so they point into their stream and are removed before it. Requests find
 * these objects by string id. GStreamer callbacks that may run on other threads gather what they
 * need and post to the main loop, from where events and late replies are sent. The engine itself
 * is created by the first request or the first listen.
 */
#include "webrtc_engine.h"

#define GST_USE_UNSTABLE_API
#include <engine/plugin_channels.h>
#include <fcntl.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "ice_confinement.h"

namespace webrtc_plugin {
namespace {

// Forced on the microphone before its tee, on the silence and on each decoded stream, so that the
// mixer's inputs agree in format.
constexpr const char* kRawCaps = "audio/x-raw,format=S16LE,rate=48000,channels=1";
// The payload number must match the pt=96 given to rtpopuspay in addTrack; the same caps serve as
// the transceiver's codec preference.
constexpr const char* kRtpCaps = "application/x-rtp,media=audio,encoding-name=OPUS,payload=96,clock-rate=48000";

// Thrown by the request methods below; handle turns it into an error reply with this code and
// message.
struct Failure {
  std::string code;
  std::string message;
};

// Missing and non-string values both come back empty, so callers test for emptiness and meet no
// JSON type error.
std::string textOf(const nlohmann::json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// A percent-encoded user or password of a TURN address.
std::string uriPart(const std::string& value) {
  // With no reserved characters exempted, "a:b@c" becomes "a%3Ab%40c", so a credential cannot be
  // mistaken for the address's own separators.
  gchar* escaped = g_uri_escape_string(value.c_str(), nullptr, FALSE);
  std::string out = escaped;
  g_free(escaped);
  return out;
}

// The nick is copied before the class reference is released; a value the enum does not know gives
// an empty string.
std::string enumNick(GType type, int value) {
  GEnumClass* klass = static_cast<GEnumClass*>(g_type_class_ref(type));
  GEnumValue* v = g_enum_get_value(klass, value);
  std::string nick = v ? v->value_nick : "";
  g_type_class_unref(klass);
  return nick;
}

struct Stream;

// One connection inside its stream's pipeline. The pad-added handler gets its raw address, so a
// Peer must not move, and dropPeer disconnects that handler before the Peer is freed.
struct Peer {
  std::string id;
  Stream* stream = nullptr;
  // A reference of the Peer's own, besides the one the pipeline holds as parent.
  GstElement* webrtc = nullptr;
  GstElement* send = nullptr;                            // queue ! opusenc ! rtpopuspay ! caps, or none before addTrack
  GstPad* micPad = nullptr;                              // the microphone tee's pad feeding `send`
  std::mutex receiveLock;                                // pad-added runs on a streaming thread
  std::vector<std::pair<GstElement*, GstPad*>> receive;  // decoding bins and their mixer pads
};

struct Recorder {
  std::string id;
  std::string path;
  Stream* stream = nullptr;
  GstElement* bin = nullptr;
  // Null once stopRecorder has cut the branch; dropRecorder releases it only if it is still set.
  GstPad* teePad = nullptr;
  int fd = -1;
  bool stopping = false;
  // Source id of the five-second fallback timer, or 0 when there is none to remove.
  guint giveUp = 0;
  // Several stops of one recorder share a single shutdown; each leaves its reply here and all are
  // answered together.
  std::vector<engine::MethodReply> waiting;
};

// One audio graph with a microphone half and a playback half. The four named elements are
// references of their own, besides the pipeline's, and dropStream gives them back.
struct Stream {
  std::string id;
  GstElement* pipeline = nullptr;
  GstElement* mute = nullptr;
  GstElement* micTee = nullptr;
  GstElement* mixer = nullptr;
  GstElement* farTee = nullptr;
  guint busWatch = 0;
};

// Must be owned by a shared_ptr: callbacks and posted tasks keep weak pointers to it and do
// nothing once it has gone.
class Engine : public std::enable_shared_from_this<Engine> {
 public:
  Engine(engine::Messenger& messenger, WebrtcSettings settings)
      : messenger_(&messenger), settings_(std::move(settings)) {}

  // The order matters. Probe threads are joined first, since destroying a joinable std::thread
  // ends the program. Recorders and peers go before streams, because dropping them removes their
  // elements from a pipeline that must still exist.
  ~Engine() {
    for (std::thread& probe : probes_) probe.join();
    for (auto& [id, r] : recorders_) dropRecorder(*r);
    for (auto& [id, p] : peers_) dropPeer(*p);
    for (auto& [id, s] : streams_) dropStream(*s);
  }

  // Methods without a value run on the left of a comma and the empty success follows on the right;
  // when the method throws, that success is never reached and the catch answers instead. Methods
  // that finish later are given the reply to keep.
  void handle(const std::string& method, const nlohmann::json& args, engine::MethodReply reply) {
    try {
      if (method == "hasAudioInput") return probeAudioInput(std::move(reply));
      if (method == "getUserMedia") return reply.success(getUserMedia(args));
      if (method == "disposeStream") return disposeStream(textOf(args, "streamId")), reply.success();
      if (method == "createPeerConnection") return reply.success(createPeerConnection(args));
      if (method == "addTrack") return addTrack(args), reply.success();
      if (method == "createOffer" || method == "createAnswer") return createDescription(args, method, reply);
      if (method == "setLocalDescription" || method == "setRemoteDescription")
        return setDescription(args, method == "setLocalDescription", reply);
      if (method == "addCandidate") return addCandidate(args), reply.success();
      if (method == "closePeerConnection") return closePeer(textOf(args, "pcId")), reply.success();
      if (method == "setMicrophoneMute") return setMute(args), reply.success();
      if (method == "setSpeakerphoneOn") return reply.success();  // the desktop has one output
      if (method == "startRecorder") return reply.success(startRecorder(args));
      if (method == "stopRecorder") return stopRecorder(textOf(args, "recorderId"), reply);
      reply.notImplemented();
    } catch (const Failure& f) {
      reply.error(f.code, f.message);
    }
  }

  // Keeps one sink per connection id, and listening again replaces the earlier one. The id is not
  // checked against peers_.
  std::optional<engine::ChannelError> listen(const nlohmann::json& args, engine::EventSink sink) {
    const std::string pc = textOf(args, "pcId");
    if (pc.empty()) return engine::ChannelError("bad_args", "pcId missing");
    sinks_.insert_or_assign(pc, std::move(sink));
    return std::nullopt;
  }
  void cancel(const nlohmann::json& args) { sinks_.erase(textOf(args, "pcId")); }

 private:
  // Runs `task` on the main loop while the engine lives.
  void post(std::function<void(Engine&)> task) {
    // Only a weak pointer crosses the thread. Locking it keeps the engine alive while the task
    // runs; if the engine has gone, the task is dropped.
    std::weak_ptr<Engine> weak = weak_from_this();
    engine::postToMainLoop([weak, task = std::move(task)] {
      if (auto self = weak.lock()) task(*self);
    });
  }

  // An event for a connection that nobody listens to is dropped, not queued, so the listener has
  // to be in place before negotiation starts if no candidate is to be missed.
  void emit(const std::string& pc, nlohmann::json event) {
    auto it = sinks_.find(pc);
    if (it != sinks_.end() && it->second.active()) it->second.success(std::move(event));
  }

  // An unknown id ends the request by throwing, so callers use the reference unchecked. It stays
  // valid while other streams come and go, until this one is disposed of.
  Stream& stream(const std::string& id) {
    auto it = streams_.find(id);
    if (it == streams_.end()) throw Failure{"no_stream", "no media stream " + id};
    return *it->second;
  }
  Peer& peer(const std::string& id) {
    auto it = peers_.find(id);
    if (it == peers_.end()) throw Failure{"no_peer", "no peer connection " + id};
    return *it->second;
  }

  // ---- streams ----------------------------------------------------------------------

  // Whether the capture source starts, tried on a thread of its own (a sound server may
  // take a while to answer), so that a machine without a microphone is told so before a
  // call is placed rather than once it has connected.
  void probeAudioInput(engine::MethodReply reply) {
    std::weak_ptr<Engine> weak = weak_from_this();
    // The thread gets its own copy of the source description and touches no member of the engine.
    probes_.emplace_back([weak, source = settings_.source, reply = std::move(reply)]() mutable {
      const bool available = captureStarts(source);
      engine::postToMainLoop([weak, reply = std::move(reply), available]() mutable {
        if (weak.lock()) reply.success({{"available", available}});
      });
    });
  }

  // The source alone into a sink that never waits, brought to playing and back.
  static bool captureStarts(const std::string& source) {
    GError* error = nullptr;
    // With async=false the sink does not wait for a first buffer, so the result of the state
    // change speaks for the source.
    GstElement* probe = gst_parse_launch((source + " ! fakesink sync=false async=false").c_str(), &error);
    if (error) g_error_free(error);
    // A parse can return an element and an error at once; either sign counts as failure, and a
    // partial element is released.
    if (!probe || error) {
      if (probe) gst_object_unref(probe);
      return false;
    }
    // Only an outright failure counts against the source; a change still in progress counts as
    // started.
    const bool started = gst_element_set_state(probe, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    // An element has to be back in NULL before its last reference is dropped.
    gst_element_set_state(probe, GST_STATE_NULL);
    gst_object_unref(probe);
    return started;
  }
  nlohmann::json getUserMedia(const nlohmann::json& args) {
    if (!args.value("audio", false)) throw Failure{"bad_args", "only audio streams are served"};
    const std::string id = "s" + std::to_string(++counter_);
    // The microphone feeds a tee (a fakesink branch keeps it flowing); the far side is a
    // mixer of what every connection receives, over a live silence so that it always
    // has a timeline, feeding the playback sink and the output recorder.
    std::ostringstream d;
    // allow-not-linked lets a tee run on when no branch is linked to it, and the leaky queues drop
    // their oldest buffers instead of holding the tee up. The mixer's latency is in nanoseconds:
    // 200000000 gives late network audio 200 ms to arrive.
    d << settings_.source << " ! volume name=mute ! audioconvert ! audioresample ! " << kRawCaps
      << " ! tee name=mic allow-not-linked=true mic. ! queue leaky=downstream ! fakesink sync=false async=false "
      << "audiotestsrc is-live=true wave=silence ! " << kRawCaps
      << " ! audiomixer name=far latency=200000000 ! audioconvert ! tee name=fartee allow-not-linked=true "
      << "fartee. ! queue leaky=downstream ! " << settings_.sink;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(d.str().c_str(), &error);
    if (!pipeline || error) {
      // The message is copied before the error is freed, as the exception needs it afterwards.
      std::string message = error ? error->message : "the audio pipeline could not be made";
      if (error) g_error_free(error);
      if (pipeline) gst_object_unref(pipeline);
      throw Failure{"mic_failed", "microphone unavailable: " + message};
    }
    auto s = std::make_unique<Stream>();
    s->id = id;
    s->pipeline = pipeline;
    // Each lookup returns a new reference, and the names must match those in the description
    // above: "mic" is the tee behind the volume element, "far" the mixer.
    s->mute = gst_bin_get_by_name(GST_BIN(pipeline), "mute");
    s->micTee = gst_bin_get_by_name(GST_BIN(pipeline), "mic");
    s->mixer = gst_bin_get_by_name(GST_BIN(pipeline), "far");
    s->farTee = gst_bin_get_by_name(GST_BIN(pipeline), "fartee");
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    // The watch gets a bare pipeline pointer, so it has to be removed before the pipeline is
    // released, as dropStream does.
    s->busWatch = gst_bus_add_watch(bus, &Engine::onBus, pipeline);
    gst_object_unref(bus);
    // The stream is not in streams_ yet, so a failed start is undone here and leaves no entry
    // behind.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
      dropStream(*s);
      throw Failure{"mic_failed", "microphone unavailable: the capture source did not start"};
    }
    streams_.emplace(id, std::move(s));
    return {{"streamId", id}, {"audioTracks", nlohmann::json::array({id + "/audio"})}};
  }

  static gboolean onBus(GstBus*, GstMessage* message, gpointer data) {
    auto* pipeline = static_cast<GstElement*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_LATENCY:
        // An element posts this when its latency has changed, which can happen as branches join
        // the playing pipeline; the total is then worked out again for the sinks.
        gst_bin_recalculate_latency(GST_BIN(pipeline));
        break;
      case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        // Errors are logged only. The watch stays on and the stream keeps its id until
        // disposeStream is called.
        g_warning("webrtc: %s: %s", GST_OBJECT_NAME(message->src), error ? error->message : "error");
        if (error) g_error_free(error);
        break;
      }
      default:
        break;
    }
    return G_SOURCE_CONTINUE;
  }

  // Expects the stream's recorders and peers to be gone already. The watch is removed first, so
  // that no message reaches onBus with a released pipeline, and the NULL state stops the streaming
  // threads before the references are given back.
  void dropStream(Stream& s) {
    if (s.busWatch) g_source_remove(s.busWatch);
    s.busWatch = 0;
    gst_element_set_state(s.pipeline, GST_STATE_NULL);
    for (GstElement* e : {s.mute, s.micTee, s.mixer, s.farTee})
      if (e) gst_object_unref(e);
    gst_object_unref(s.pipeline);
  }

  // An unknown id is ignored, so disposing twice still succeeds. Recorders and peers of the stream
  // go first, as both hold raw pointers to it and remove their bins from its pipeline. Recorders
  // are finished rather than just dropped, so that a stop still waiting gets its answer.
  void disposeStream(const std::string& id) {
    auto it = streams_.find(id);
    if (it == streams_.end()) return;
    Stream* s = it->second.get();
    for (auto r = recorders_.begin(); r != recorders_.end();) {
      if (r->second->stream == s) {
        finishRecorder(*r->second);
        r = recorders_.erase(r);
      } else {
        ++r;
      }
    }
    for (auto p = peers_.begin(); p != peers_.end();) {
      if (p->second->stream == s) {
        dropPeer(*p->second);
        p = peers_.erase(p);
      } else {
        ++p;
      }
    }
    dropStream(*s);
    streams_.erase(it);
  }

  void setMute(const nlohmann::json& args) {
    std::string track = textOf(args, "trackId");
    // Track ids are the stream id plus "/audio", so "s1/audio" gives "s1". Without a slash find
    // returns npos and the whole text is taken as the stream id.
    auto slash = track.find('/');
    Stream& s = stream(track.substr(0, slash));
    // A missing "mute" unmutes. The volume element sits before the microphone tee, so every
    // connection and microphone recorder of the stream is silenced together.
    g_object_set(s.mute, "mute", args.value("mute", false) ? TRUE : FALSE, nullptr);
  }

  // ---- peer connections --------------------------------------------------------------
  nlohmann::json createPeerConnection(const nlohmann::json& args) {
    Stream& s = stream(textOf(args, "streamId"));
    const std::string id = "pc" + std::to_string(++counter_);
    auto p = std::make_unique<Peer>();
    p->id = id;
    p->stream = &s;
    p->webrtc = gst_element_factory_make("webrtcbin", nullptr);
    if (!p->webrtc) throw Failure{"pc_failed", "webrtcbin is not installed"};
    // The new element carries a floating reference. Sinking it makes it the Peer's own, and
    // gst_bin_add then adds one for the pipeline instead of taking this one over.
    gst_object_ref_sink(p->webrtc);
    g_object_set(p->webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
    configureIce(p->webrtc, args.value("configuration", nlohmann::json::object()));

    // Signal handlers read the id and the engine from the element itself. Attached data lives as
    // long as the element, so a late signal still finds an id and a weak pointer to try, even when
    // the Peer has gone.
    auto* tag = new std::string(id);
    auto* weak = new std::weak_ptr<Engine>(weak_from_this());
    g_object_set_data_full(G_OBJECT(p->webrtc), "tolbrenn-engine", weak,
                           [](gpointer w) { delete static_cast<std::weak_ptr<Engine>*>(w); });
    g_object_set_data_full(G_OBJECT(p->webrtc), "tolbrenn-pc", tag,
                           [](gpointer t) { delete static_cast<std::string*>(t); });
    // Connected before the element joins the pipeline, so that no early signal is missed. Only
    // pad-added gets the Peer, because it has to record the new branch there.
    g_signal_connect(p->webrtc, "on-ice-candidate", G_CALLBACK(&Engine::onCandidate), nullptr);
    g_signal_connect(p->webrtc, "notify::connection-state", G_CALLBACK(&Engine::onState), nullptr);
    g_signal_connect(p->webrtc, "notify::ice-connection-state", G_CALLBACK(&Engine::onState), nullptr);
    g_signal_connect(p->webrtc, "pad-added", G_CALLBACK(&Engine::onPadAdded), p.get());

    gst_bin_add(GST_BIN(s.pipeline), p->webrtc);
    // An element added to a running pipeline keeps its old state until it is told to follow its
    // parent.
    gst_element_sync_state_with_parent(p->webrtc);
    // Done before the id is handed out, hence before a description can start the gathering of
    // candidates. An empty list leaves the choice of addresses to the agent.
    if (!settings_.localAddresses.empty()) confineIce(p->webrtc, settings_.localAddresses);
    peers_.emplace(id, std::move(p));
    return {{"pcId", id}};
  }

  // STUN and TURN addresses from "urls"; credentials go into the TURN address and nowhere else.
  static void configureIce(GstElement* webrtc, const nlohmann::json& configuration) {
    // Configuration of the wrong shape is no error: without a list no server is set, and entries
    // of another type are skipped.
    auto servers = configuration.find("iceServers");
    if (servers == configuration.end() || !servers->is_array()) return;
    // webrtcbin has a single stun-server property, so the first STUN address wins, while TURN
    // servers are added one after another.
    bool stunSet = false;
    for (const auto& server : *servers) {
      if (!server.is_object()) continue;
      std::vector<std::string> urls;
      auto u = server.find("urls");
      if (u != server.end() && u->is_string()) urls.push_back(u->get<std::string>());
      if (u != server.end() && u->is_array())
        for (const auto& x : *u)
          if (x.is_string()) urls.push_back(x.get<std::string>());
      const std::string user = textOf(server, "username");
      const std::string credential = textOf(server, "credential");
      for (const auto& url : urls) {
        // "turn:host:3478?transport=udp" gives the address "host:3478?transport=udp" and the
        // hostPort "host:3478". STUN uses the short form; TURN keeps the query, so the chosen
        // transport survives. Without a colon, npos + 1 wraps to 0 and the whole text is kept.
        std::string address = url.substr(url.find(':') + 1);
        auto query = address.find('?');
        std::string hostPort = address.substr(0, query);
        if (url.rfind("stun:", 0) == 0 && !stunSet) {
          g_object_set(webrtc, "stun-server", ("stun://" + hostPort).c_str(), nullptr);
          stunSet = true;
        } else if (url.rfind("turn:", 0) == 0 || url.rfind("turns:", 0) == 0) {
          std::string scheme = url.rfind("turns:", 0) == 0 ? "turns://" : "turn://";
          std::string turn = scheme + uriPart(user) + ":" + uriPart(credential) + "@" + address;
          gboolean added = FALSE;
          g_signal_emit_by_name(webrtc, "add-turn-server", turn.c_str(), &added);
        }
      }
    }
  }

  static std::string pcOf(GstElement* webrtc) {
    auto* tag = static_cast<std::string*>(g_object_get_data(G_OBJECT(webrtc), "tolbrenn-pc"));
    return tag ? *tag : std::string();
  }
  // The shared pointer returned keeps the engine alive through the callback; null means there is
  // nobody left to report to.
  static std::shared_ptr<Engine> engineOf(GstElement* webrtc) {
    auto* weak = static_cast<std::weak_ptr<Engine>*>(g_object_get_data(G_OBJECT(webrtc), "tolbrenn-engine"));
    return weak ? weak->lock() : nullptr;
  }

  // On the ICE thread: the candidate goes to the main loop, which reads its m-line's mid
  // from the local description. The end-of-candidates mark (an empty line) is not sent.
  static void onCandidate(GstElement* webrtc, guint mline, gchar* candidate, gpointer) {
    if (!candidate || !*candidate) return;
    auto engine = engineOf(webrtc);
    if (!engine) return;
    std::string pc = pcOf(webrtc);
    std::string line = candidate;
    // The mid is looked up here, before the post, from a description that this call owns and
    // frees. It stays JSON null when there is no local description, the index is out of range, or
    // the media section has no mid.
    GstWebRTCSessionDescription* local = nullptr;
    g_object_get(webrtc, "local-description", &local, nullptr);
    nlohmann::json mid = nullptr;
    if (local) {
      if (mline < gst_sdp_message_medias_len(local->sdp)) {
        const char* value = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(local->sdp, mline), "mid");
        if (value) mid = value;
      }
      gst_webrtc_session_description_free(local);
    }
    // Captured by value, because the candidate text belongs to the signal and is gone when the
    // task runs.
    engine->post([pc, line, mid, mline](Engine& e) {
      e.emit(pc, {{"event", "candidate"}, {"candidate", line}, {"sdpMid", mid}, {"sdpMLineIndex", mline}});
    });
  }

  // Serves both state properties, told apart by the name of the one that changed. Both send the
  // same kind of event, so "connected" can come from either and may arrive twice.
  static void onState(GstElement* webrtc, GParamSpec* property, gpointer) {
    auto engine = engineOf(webrtc);
    if (!engine) return;
    std::string word;
    if (std::strcmp(property->name, "connection-state") == 0) {
      GstWebRTCPeerConnectionState state;
      g_object_get(webrtc, "connection-state", &state, nullptr);
      word = enumNick(GST_TYPE_WEBRTC_PEER_CONNECTION_STATE, state);
    } else {
      GstWebRTCICEConnectionState state;
      g_object_get(webrtc, "ice-connection-state", &state, nullptr);
      word = enumNick(GST_TYPE_WEBRTC_ICE_CONNECTION_STATE, state);
    }
    std::string pc = pcOf(webrtc);
    engine->post([pc, word](Engine& e) { e.emit(pc, {{"event", "state"}, {"state", word}}); });
  }

  // On a streaming thread: a received audio stream is decoded into the far mixer.
  static void onPadAdded(GstElement* webrtc, GstPad* pad, gpointer data) {
    // Sink pads raise this signal as well, such as the one addTrack requests; only source pads
    // bring received audio.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
    auto* p = static_cast<Peer*>(data);
    auto engine = engineOf(webrtc);
    if (!engine) return;
    std::string description =
        std::string("rtpopusdepay ! opusdec ! audioconvert ! audioresample ! ") + kRawCaps + " ! queue";
    GError* error = nullptr;
    // TRUE asks for ghost pads on the unlinked ends, which gives the bin the "src" and "sink" pads
    // fetched below.
    GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (!bin) {
      if (error) g_error_free(error);
      return;
    }
    // Held across the linking, so that a dropPeer waiting for the lock finds the branch complete
    // in `receive` and can take all of it down.
    std::lock_guard lock(p->receiveLock);
    gst_bin_add(GST_BIN(p->stream->pipeline), bin);
    GstPad* mixerPad = gst_element_request_pad_simple(p->stream->mixer, "sink_%u");
    GstPad* binSrc = gst_element_get_static_pad(bin, "src");
    GstPad* binSink = gst_element_get_static_pad(bin, "sink");
    // The way to the mixer is linked and started before the received pad is joined, so the first
    // buffer finds a branch ready for it.
    gst_pad_link(binSrc, mixerPad);
    gst_element_sync_state_with_parent(bin);
    gst_pad_link(pad, binSink);
    gst_object_unref(binSrc);
    gst_object_unref(binSink);
    // The bin gets a second reference besides the pipeline's, and the requested mixer pad's
    // reference is kept too, because dropPeer needs both to undo this.
    p->receive.emplace_back(GST_ELEMENT(gst_object_ref(bin)), mixerPad);
    // For "pc2" the event names the stream "remote-pc2", an id for the listener alone; streams_
    // holds no such entry.
    std::string pc = p->id;
    engine->post([pc](Engine& e) { e.emit(pc, {{"event", "track"}, {"streamId", "remote-" + pc}}); });
  }

  void addTrack(const nlohmann::json& args) {
    Peer& p = peer(textOf(args, "pcId"));
    // One sending branch per connection: a repeated call succeeds and changes nothing.
    if (p.send) return;
    std::string description =
        std::string("queue leaky=downstream ! opusenc ! rtpopuspay pt=96 ! capsfilter caps=\"") + kRtpCaps + "\"";
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (!bin) {
      std::string message = error ? error->message : "opus encoder missing";
      if (error) g_error_free(error);
      throw Failure{"track_failed", message};
    }
    // Taken while the bin still floats: gst_bin_add takes over the floating reference, and this
    // one stays with the Peer until dropPeer.
    p.send = GST_ELEMENT(gst_object_ref(bin));
    gst_bin_add(GST_BIN(p.stream->pipeline), bin);
    GstPad* sink = gst_element_request_pad_simple(p.webrtc, "sink_%u");
    GstPad* binSrc = gst_element_get_static_pad(bin, "src");
    GstPad* binSink = gst_element_get_static_pad(bin, "sink");
    gst_pad_link(binSrc, sink);
    // The transceiver behind the new pad is set to send and receive and to prefer these Opus caps.
    // That shapes the m-line of descriptions made later, so addTrack belongs before createOffer or
    // createAnswer.
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(sink, "transceiver", &transceiver, nullptr);
    if (transceiver) {
      GstCaps* caps = gst_caps_from_string(kRtpCaps);
      g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV, "codec-preferences", caps,
                   nullptr);
      gst_caps_unref(caps);
      gst_object_unref(transceiver);
    }
    // Started before the tee is linked to it: a stopped element refuses buffers as flushing, and
    // that result could travel back through the tee to the source.
    gst_element_sync_state_with_parent(bin);
    p.micPad = gst_element_request_pad_simple(p.stream->micTee, "src_%u");
    gst_pad_link(p.micPad, binSink);
    // The elements keep their linked pads. Only micPad's reference is held on to, since dropPeer
    // must hand that pad back to the tee.
    gst_object_unref(binSrc);
    gst_object_unref(binSink);
    gst_object_unref(sink);
  }

  // The answer comes through a promise whose callback may run on another thread, so the callback
  // reduces the result to JSON and text and posts the reply to the main loop.
  void createDescription(const nlohmann::json& args, const std::string& method, engine::MethodReply reply) {
    Peer& p = peer(textOf(args, "pcId"));
    const bool offer = method == "createOffer";
    struct Pending {
      std::weak_ptr<Engine> engine;
      engine::MethodReply reply;
      bool offer;
    };
    auto* pending = new Pending{weak_from_this(), reply, offer};
    GstPromise* promise = gst_promise_new_with_change_func(
        [](GstPromise* promise, gpointer data) {
          // Takes over the block allocated for the promise, so it is freed when the callback
          // returns.
          std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
          // May be null; then neither a description nor an error is found, and the default message
          // is sent.
          const GstStructure* answer = gst_promise_get_reply(promise);
          GstWebRTCSessionDescription* desc = nullptr;
          GError* error = nullptr;
          if (answer) {
            // The field is named after the request, "offer" or "answer", and the value read is a
            // copy that has to be freed here.
            gst_structure_get(answer, pending->offer ? "offer" : "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &desc,
                              nullptr);
            if (!desc) gst_structure_get(answer, "error", G_TYPE_ERROR, &error, nullptr);
          }
          nlohmann::json result;
          std::string failure;
          if (desc) {
            gchar* text = gst_sdp_message_as_text(desc->sdp);
            result = {{"sdp", text}, {"type", gst_webrtc_sdp_type_to_string(desc->type)}};
            g_free(text);
            gst_webrtc_session_description_free(desc);
          } else {
            failure = error ? error->message : "no description was made";
          }
          if (error) g_error_free(error);
          // `answer` points into the promise and must not be used after this.
          gst_promise_unref(promise);
          engine::MethodReply reply = pending->reply;
          engine::postToMainLoop([reply, result, failure] {
            if (failure.empty())
              reply.success(result);
            else
              reply.error("sdp_failed", failure);
          });
        },
        pending, nullptr);
    g_signal_emit_by_name(p.webrtc, offer ? "create-offer" : "create-answer", nullptr, promise);
  }

  void setDescription(const nlohmann::json& args, bool local, engine::MethodReply reply) {
    Peer& p = peer(textOf(args, "pcId"));
    const std::string type = textOf(args, "type");
    GstWebRTCSDPType sdpType;
    if (type == "offer")
      sdpType = GST_WEBRTC_SDP_TYPE_OFFER;
    else if (type == "answer")
      sdpType = GST_WEBRTC_SDP_TYPE_ANSWER;
    else if (type == "pranswer")
      sdpType = GST_WEBRTC_SDP_TYPE_PRANSWER;
    else
      throw Failure{"sdp_failed", "unknown description type"};
    GstSDPMessage* sdp = nullptr;
    gst_sdp_message_new(&sdp);
    const std::string text = textOf(args, "sdp");
    // Text can parse and yet describe no media, so a description without an m-line is refused too.
    // The message is still ours at this point and is freed before the throw.
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(text.data()), text.size(), sdp) != GST_SDP_OK ||
        gst_sdp_message_medias_len(sdp) == 0) {
      gst_sdp_message_free(sdp);
      throw Failure{"sdp_failed", "the session description does not parse"};
    }
    // The description takes ownership of the message, so freeing desc later frees both.
    GstWebRTCSessionDescription* desc = gst_webrtc_session_description_new(sdpType, sdp);
    auto* held = new engine::MethodReply(reply);
    GstPromise* promise = gst_promise_new_with_change_func(
        [](GstPromise* promise, gpointer data) {
          std::unique_ptr<engine::MethodReply> reply(static_cast<engine::MethodReply*>(data));
          const GstStructure* answer = gst_promise_get_reply(promise);
          GError* error = nullptr;
          // An "error" field is the one sign of failure looked for; without it the failure text
          // stays empty and the request succeeds.
          if (answer && gst_structure_has_field(answer, "error"))
            gst_structure_get(answer, "error", G_TYPE_ERROR, &error, nullptr);
          std::string failure = error ? error->message : "";
          if (error) g_error_free(error);
          gst_promise_unref(promise);
          engine::MethodReply r = *reply;
          engine::postToMainLoop([r, failure] {
            if (failure.empty())
              r.success();
            else
              r.error("sdp_failed", failure);
          });
        },
        held, nullptr);
    g_signal_emit_by_name(p.webrtc, local ? "set-local-description" : "set-remote-description", desc, promise);
    gst_webrtc_session_description_free(desc);
  }

  void addCandidate(const nlohmann::json& args) {
    Peer& p = peer(textOf(args, "pcId"));
    const std::string candidate = textOf(args, "candidate");
    // An empty line marks the end of the candidates; it is accepted but not passed on.
    if (candidate.empty()) return;
    std::optional<guint> mline;
    auto index = args.find("sdpMLineIndex");
    if (index != args.end() && index->is_number_integer() && index->get<int64_t>() >= 0)
      mline = static_cast<guint>(index->get<int64_t>());
    const std::string mid = textOf(args, "sdpMid");
    if (!mline && !mid.empty()) {
      GstWebRTCSessionDescription* remote = nullptr;
      g_object_get(p.webrtc, "remote-description", &remote, nullptr);
      if (remote) {
        for (guint i = 0; i < gst_sdp_message_medias_len(remote->sdp); ++i) {
          const char* value = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(remote->sdp, i), "mid");
          if (value && mid == value) {
            mline = i;
            break;
          }
        }
        gst_webrtc_session_description_free(remote);
      }
    }
    // Also reached by a candidate with only a mid that arrives before the remote description, so
    // callers have to hold such candidates back until then.
    if (!mline) throw Failure{"candidate_failed", "the candidate names no known m-line"};
    g_signal_emit_by_name(p.webrtc, "add-ice-candidate", *mline, candidate.c_str());
  }

  // Closing an unknown or already closed connection does nothing and succeeds.
  void closePeer(const std::string& id) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    dropPeer(*it->second);
    peers_.erase(it);
  }

  // Takes the connection out of a pipeline that may play on for others. The microphone is cut off
  // first, so that nothing more is pushed into the sending branch while it is stopped.
  void dropPeer(Peer& p) {
    if (p.micPad) {
      gst_element_release_request_pad(p.stream->micTee, p.micPad);
      gst_object_unref(p.micPad);
      p.micPad = nullptr;
    }
    // This matches only pad-added, the one handler connected with the Peer as its data. The others
    // carry null and rely on what is attached to the element.
    g_signal_handlers_disconnect_by_data(p.webrtc, &p);
    gst_element_set_state(p.webrtc, GST_STATE_NULL);
    if (p.send) {
      // Once removed, a bin no longer follows the pipeline's state, so it is brought to NULL by
      // hand first.
      gst_element_set_state(p.send, GST_STATE_NULL);
      gst_bin_remove(GST_BIN(p.stream->pipeline), p.send);
      gst_object_unref(p.send);
      p.send = nullptr;
    }
    // Taken only after webrtcbin has stopped. Stopping waits for streaming threads, and one of
    // them may be in onPadAdded wanting this same lock; holding it earlier could block both.
    std::lock_guard lock(p.receiveLock);
    for (auto& [bin, mixerPad] : p.receive) {
      gst_element_set_state(bin, GST_STATE_NULL);
      gst_bin_remove(GST_BIN(p.stream->pipeline), bin);
      gst_object_unref(bin);
      // Releasing detaches the pad from the mixer; the unref then gives back the reference that
      // the request returned.
      gst_element_release_request_pad(p.stream->mixer, mixerPad);
      gst_object_unref(mixerPad);
    }
    p.receive.clear();
    gst_bin_remove(GST_BIN(p.stream->pipeline), p.webrtc);
    gst_object_unref(p.webrtc);
    p.webrtc = nullptr;
  }

  // ---- recorders ---------------------------------------------------------------------
  nlohmann::json startRecorder(const nlohmann::json& args) {
    Stream& s = stream(textOf(args, "streamId"));
    const std::string path = textOf(args, "path");
    const std::string channel = textOf(args, "channel");
    if (path.empty()) throw Failure{"record_failed", "no file to record into"};
    // Only "output" records the mixed far side; other values, and a missing one, record the
    // microphone.
    GstElement* tee = channel == "output" ? s.farTee : s.micTee;
    // Made here and only here: a name that exists (a file, a link) is refused.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw Failure{"record_failed", std::string("cannot create the recording: ") + std::strerror(errno)};
    // The sink writes to the descriptor opened above, and its name "out" is how stopRecorder finds
    // it again.
    std::string description = "queue ! audioconvert ! voaacenc ! mp4mux ! fdsink name=out fd=" + std::to_string(fd);
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (!bin) {
      // The file made above is closed and removed again, so that a retry with the same path is not
      // refused by O_EXCL.
      std::string message = error ? error->message : "the recorder could not be made";
      if (error) g_error_free(error);
      ::close(fd);
      ::unlink(path.c_str());
      throw Failure{"record_failed", message};
    }
    auto r = std::make_unique<Recorder>();
    r->id = "r" + std::to_string(++counter_);
    r->path = path;
    r->stream = &s;
    r->fd = fd;
    r->bin = GST_ELEMENT(gst_object_ref(bin));
    gst_bin_add(GST_BIN(s.pipeline), bin);
    gst_element_sync_state_with_parent(bin);
    r->teePad = gst_element_request_pad_simple(tee, "src_%u");
    GstPad* sink = gst_element_get_static_pad(bin, "sink");
    gst_pad_link(r->teePad, sink);
    gst_object_unref(sink);
    // Copied out first, since r is empty after the move and the answer still needs the id.
    const std::string id = r->id;
    recorders_.emplace(id, std::move(r));
    return {{"recorderId", id}};
  }

  // The branch is cut from its tee and an end-of-stream sent through it; the answer waits
  // until the muxer has written its index and the file is closed.
  void stopRecorder(const std::string& id, engine::MethodReply reply) {
    auto it = recorders_.find(id);
    if (it == recorders_.end()) throw Failure{"record_failed", "no recorder " + id};
    Recorder& r = *it->second;
    r.waiting.push_back(reply);
    if (r.stopping) return;
    r.stopping = true;
    GstElement* out = gst_bin_get_by_name(GST_BIN(r.bin), "out");
    GstPad* outSink = gst_element_get_static_pad(out, "sink");
    auto* weak = new std::pair<std::weak_ptr<Engine>, std::string>(weak_from_this(), id);
    // The probe sits on the file sink's pad, behind the muxer, so an end-of-stream seen here has
    // already passed through the muxer. It has to be in place before the event is sent below.
    gst_pad_add_probe(
        outSink, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
          if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_EOS) return GST_PAD_PROBE_OK;
          auto* w = static_cast<std::pair<std::weak_ptr<Engine>, std::string>*>(data);
          if (auto e = w->first.lock()) {
            std::string rid = w->second;
            // Posted rather than called: this is a streaming thread of the bin, and taking the bin
            // to NULL from it would make the thread wait for itself.
            e->post([rid](Engine& self) { self.recorderDone(rid); });
          }
          // Ends the probe but still lets the event through to the sink.
          return GST_PAD_PROBE_REMOVE;
        },
        weak, [](gpointer data) { delete static_cast<std::pair<std::weak_ptr<Engine>, std::string>*>(data); });
    gst_object_unref(outSink);
    gst_object_unref(out);
    // Empties the field, so that dropRecorder does not release the same pad a second time.
    GstPad* teePad = std::exchange(r.teePad, nullptr);
    // The recorder does not note which tee it was given, so the tee is found through the pad; the
    // call returns a reference.
    GstElement* tee = GST_ELEMENT(gst_pad_get_parent(teePad));
    GstPad* binSink = gst_element_get_static_pad(r.bin, "sink");
    // Unlinked before the event is sent, so that no audio can follow the end-of-stream. The event
    // enters at the bin's own pad, and the rest of the pipeline plays on.
    gst_pad_unlink(teePad, binSink);
    gst_element_release_request_pad(tee, teePad);
    gst_object_unref(teePad);
    gst_object_unref(tee);
    gst_pad_send_event(binSink, gst_event_new_eos());
    gst_object_unref(binSink);
    // A branch that never saw data may swallow the end-of-stream; it is finished anyway.
    auto* late = new std::pair<std::weak_ptr<Engine>, std::string>(weak_from_this(), id);
    r.giveUp = g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, 5,
        [](gpointer data) -> gboolean {
          auto* w = static_cast<std::pair<std::weak_ptr<Engine>, std::string>*>(data);
          if (auto e = w->first.lock()) {
            auto it = e->recorders_.find(w->second);
            // The timer ends by itself when this returns; clearing its id keeps finishRecorder
            // from removing it again.
            if (it != e->recorders_.end()) it->second->giveUp = 0;
            e->recorderDone(w->second);
          }
          return G_SOURCE_REMOVE;
        },
        late, [](gpointer data) { delete static_cast<std::pair<std::weak_ptr<Engine>, std::string>*>(data); });
  }

  // Reached from the probe and from the timer; whichever comes second finds no entry and returns.
  // The replies are moved out beforehand and answered last, when the file is closed and the
  // recorder is already out of the map.
  void recorderDone(const std::string& id) {
    auto it = recorders_.find(id);
    if (it == recorders_.end()) return;
    std::unique_ptr<Recorder> r = std::move(it->second);
    recorders_.erase(it);
    auto waiting = std::move(r->waiting);
    const std::string path = r->path;
    finishRecorder(*r);
    for (auto& w : waiting) w.success({{"path", path}});
  }

  // Used by recorderDone and disposeStream. From recorderDone the waiting list is already empty;
  // from disposeStream it holds the stops still under way, which are answered once the file is
  // closed.
  void finishRecorder(Recorder& r) {
    if (r.giveUp) g_source_remove(r.giveUp);
    r.giveUp = 0;
    dropRecorder(r);
    for (auto& w : r.waiting) w.success({{"path", r.path}});
    r.waiting.clear();
  }

  // Each part is cleared as it is released, so a recorder already cut from its tee, or dropped
  // before, can pass through here again.
  void dropRecorder(Recorder& r) {
    if (r.teePad) {
      GstElement* tee = GST_ELEMENT(gst_pad_get_parent(r.teePad));
      gst_element_release_request_pad(tee, r.teePad);
      gst_object_unref(tee);
      gst_object_unref(r.teePad);
      r.teePad = nullptr;
    }
    if (r.bin) {
      gst_element_set_state(r.bin, GST_STATE_NULL);
      gst_bin_remove(GST_BIN(r.stream->pipeline), r.bin);
      gst_object_unref(r.bin);
      r.bin = nullptr;
    }
    // Closed after the bin has stopped writing; a number closed earlier could be reused for
    // another file while the sink still held it.
    if (r.fd >= 0) ::close(r.fd);
    r.fd = -1;
  }

  engine::Messenger* messenger_;
  WebrtcSettings settings_;
  // Shared by streams, connections and recorders: the first three ids may be "s1", "pc2" and "r3".
  // A failed request can use up a number.
  unsigned counter_ = 0;
  // Held by pointer in these maps because addresses must stay fixed: peers and recorders point at
  // their Stream, and the pad-added handler at its Peer.
  std::map<std::string, std::unique_ptr<Stream>> streams_;
  std::map<std::string, std::unique_ptr<Peer>> peers_;
  std::map<std::string, std::unique_ptr<Recorder>> recorders_;
  std::map<std::string, engine::EventSink> sinks_;
  std::vector<std::thread> probes_;  // joined when the engine goes
};

// Empty pieces are dropped but spaces are kept: "a,,b" gives "a" and "b", while "a, b" gives "a"
// and " b".
std::vector<std::string> splitAddresses(const char* value) {
  std::vector<std::string> out;
  std::stringstream in(value);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) out.push_back(item);
  return out;
}

}  // namespace

// An unset or empty variable leaves the default in place. Source and sink are pasted into pipeline
// descriptions, so a value may be an element with properties or a chain of elements.
WebrtcSettings WebrtcSettings::fromEnvironment() {
  WebrtcSettings s;
  if (const char* v = g_getenv("TOLBRENN_CALL_AUDIO_SOURCE"); v && *v) s.source = v;
  if (const char* v = g_getenv("TOLBRENN_CALL_AUDIO_SINK"); v && *v) s.sink = v;
  if (const char* v = g_getenv("TOLBRENN_CALL_ICE_ADDRESSES"); v && *v) s.localAddresses = splitAddresses(v);
  return s;
}

// GStreamer has to be initialised before its registry can be searched. The first missing name is
// returned, so one absent element is reported at a time.
std::optional<std::string> missingWebrtcElement() {
  gst_init(nullptr, nullptr);
  for (const char* name : {"webrtcbin", "opusenc", "voaacenc", "mp4mux"}) {
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory) return std::string(name);
    gst_object_unref(factory);
  }
  return std::nullopt;
}

namespace {

// GStreamer starts, and the elements that calls need are looked up, on the channels' first
// use rather than when the plugin registers: that costs milliseconds that a start, and a
// run without a call, need not pay. Without one of the elements every use is refused with
// its name, logged once.
class EngineOnFirstUse {
 public:
  EngineOnFirstUse(engine::Messenger& messenger, WebrtcSettings settings)
      : messenger_(messenger), settings_(std::move(settings)) {}

  // The engine, started on the first call; null when an element is missing.
  Engine* get() {
    if (!checked_) start();
    return engine_.get();
  }
  // Does not start the engine, so cancelling a listen never loads GStreamer.
  Engine* started() const { return engine_.get(); }
  std::string unavailable() const { return "the GStreamer element " + missing_.value_or("") + " is not installed"; }

 private:
  void start() {
    // Set whatever the lookup finds, so it is made once; an element installed later goes unnoticed
    // by this object.
    checked_ = true;
    missing_ = missingWebrtcElement();
    if (missing_) {
      g_warning("webrtc: the GStreamer element %s is not installed; calls have no audio", missing_->c_str());
      return;
    }
    // make_shared is needed, as weak_from_this works only on an object owned by a shared_ptr. The
    // settings can be moved away because start runs once.
    engine_ = std::make_shared<Engine>(messenger_, std::move(settings_));
  }

  engine::Messenger& messenger_;
  WebrtcSettings settings_;
  bool checked_ = false;
  std::optional<std::string> missing_;
  std::shared_ptr<Engine> engine_;
};

}  // namespace

// The method handler owns the engine through its shared pointer, while the stream callbacks hold
// weak ones. When the method handler is released the engine goes with it, and a later listen is
// answered with "gone".
void registerWebrtcHandlers(engine::Messenger& messenger, WebrtcSettings settings) {
  auto calls = std::make_shared<EngineOnFirstUse>(messenger, std::move(settings));
  messenger.setMethodHandler(engine::channels::kWebrtc,
                             [calls](const std::string& method, const nlohmann::json& args, engine::MethodReply reply) {
                               if (Engine* e = calls->get())
                                 e->handle(method, args, std::move(reply));
                               else
                                 reply.error("webrtc_unavailable", calls->unavailable());
                             });
  engine::StreamHandler events;
  std::weak_ptr<EngineOnFirstUse> weak = calls;
  events.onListen = [weak](const nlohmann::json& args, engine::EventSink sink) -> std::optional<engine::ChannelError> {
    auto c = weak.lock();
    if (!c) return engine::ChannelError("gone", "the WebRTC engine has stopped");
    if (Engine* e = c->get()) return e->listen(args, std::move(sink));
    return engine::ChannelError("webrtc_unavailable", c->unavailable());
  };
  events.onCancel = [weak](const nlohmann::json& args) {
    if (auto c = weak.lock(); c && c->started()) c->started()->cancel(args);
  };
  messenger.setStreamHandler(engine::channels::kWebrtcEvents, std::move(events));
}

}  // namespace webrtc_plugin
