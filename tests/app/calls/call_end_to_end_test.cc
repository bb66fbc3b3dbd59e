// Two real call controllers, each with its media over the WebRTC plugin on a test tone and
// ICE held to 127.0.0.1, against a scripted loopback server that answers the calls' REST
// requests and relays the frames between their sockets; then a colleague's controller
// invited into the call, and an offer from somebody who is not in it.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <engine/messenger.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/api_provider.h"
#include "data/calls/call_api.h"
#include "data/calls/call_notice.h"
#include "data/calls/call_platform.h"
#include "data/calls/call_signaling.h"
#include "data/calls/voip_call_controller.h"
#include "data/calls/webrtc_call_media.h"
#include "support/form_parts.h"
#include "support/log_capture.h"
#include "webrtc_engine.h"

namespace e2e_testing {

using app::CallPhase;
using app::CallRole;
using app::VoipCallState;
using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;

// Both coroutines return at once, so a notice never holds up the call.
class SilentNotice : public app::CallNoticePlayer {
 public:
  fw::Task<void> play(std::string) override { co_return; }
  fw::Task<void> stop() override { co_return; }
};

// The server's side: one call "c1" between "u-caller" and "u-callee", the users known by
// their access tokens ("Bearer tok-<user>" on REST, "bearer.tok-<user>" on the socket).
class ScriptedCallServer {
 public:
  // The handlers capture this, so the script must live as long as the server may still call them.
  // The tests declare it after the server and outside the block that holds the devices.
  explicit ScriptedCallServer(LoopbackServer& server) : server_(server) {
    server.acceptWebSocket("/ws", {"ruruzidi.v1"});
    server.onWebSocketText([this](std::size_t index, const std::string& text) { relay(index, text); });
    server.on("GET", "/api/v1/calls/ice-servers", LoopbackReply::json(200, R"({"iceServers":[]})"));
    server.on("POST", "/api/v1/calls", [this](const RecordedRequest&) {
      // Creates the record; until then call is null. Later handlers change it in place, so every
      // reply shows the call as it stands at that moment.
      call = {{"id", "c1"}, {"status", "ringing"}, {"callerId", "u-caller"}, {"calleeId", "u-callee"}};
      return answer();
    });
    server.on("GET", "/api/v1/calls/c1", [this](const RecordedRequest&) { return answer(); });
    server.on("POST", "/api/v1/calls/c1/invite", [this](const RecordedRequest& r) {
      // Replaces the whole list, so the record names only the colleague invited last.
      call["targetUserIds"] = json::array({json::parse(r.body).value("userId", "")});
      return answer();
    });
    server.on("POST", "/api/v1/calls/c1/accept", [this](const RecordedRequest& r) {
      const std::string user = userOf(r);
      // An invited colleague joins a call that is already accepted, so both participants are told
      // and the record stays as it is. Any other accept is the callee's: it changes the status and
      // asks the caller to record.
      if (json::parse(r.body).value("invite", false)) {
        const json joined = {{"type", "call.invite_accepted"}, {"payload", {{"callId", "c1"}, {"joined", user}}}};
        sendTo("u-caller", joined);
        sendTo("u-callee", joined);
      } else {
        call["status"] = "accepted";
        call["answeredAt"] = "2027-01-02T04:00:00Z";
        sendTo("u-caller", {{"type", "call.accepted"},
                            {"payload", {{"callId", "c1"}, {"calleeId", "u-callee"}, {"recording", true}}}});
      }
      return answer();
    });
    server.on("POST", "/api/v1/calls/c1/end", [this](const RecordedRequest& r) {
      call["status"] = "ended";
      const json ended = {{"type", "call.ended"}, {"payload", {{"callId", "c1"}, {"endReason", "hangup"}}}};
      // Everybody but the one who hung up is told. The map holds the sockets that earlier frames
      // and sends made known.
      for (const auto& [user, index] : socketOf_)
        if (user != userOf(r)) server_.sendWebSocketTextTo(index, ended.dump());
      return answer();
    });
    server.on("POST", "/api/v1/calls/c1/recording", LoopbackReply::json(200, R"({"ok":true})"));
  }

  static std::string userOf(const RecordedRequest& r) {
    const std::string auth = r.header("Authorization").value_or("");
    // In "Bearer tok-u-caller" the mark starts at 7 and is 4 characters long, so the user is what
    // follows from 11 on: "u-caller". A header without it gives an empty user.
    const auto at = auth.find("tok-");
    return at == std::string::npos ? std::string() : auth.substr(at + 4);
  }
  // Relay frames to the user they name, from the user whose socket sent them.
  void relay(std::size_t index, const std::string& text) {
    const std::string from = socketUser(index);
    // Parsing without exceptions turns bad text into a discarded value, which is no object and is
    // dropped on the next line.
    const json frame = json::parse(text, nullptr, false);
    if (!frame.is_object() || !frame.contains("to") || !frame["to"].is_string()) return;
    const std::string to = frame["to"].get<std::string>();
    // Noted before the delivery, in the form "u-caller>u-callee webrtc.offer", so a frame for a
    // user without a socket leaves its trace too.
    relayed.push_back(from + ">" + to + " " + frame.value("type", ""));
    // The sender is taken from the socket that the frame came in on, not from anything the frame
    // says.
    sendTo(to, {{"type", frame.value("type", "")},
                {"payload", {{"callId", frame.value("callId", "")}, {"from", from}, {"payload", frame["payload"]}}}});
  }
  void sendTo(const std::string& user, const json& frame) {
    socketUser(0);  // learns the sockets opened so far
    auto found = socketOf_.find(user);
    // A frame for a user who has no socket is dropped silently.
    if (found != socketOf_.end()) server_.sendWebSocketTextTo(found->second, frame.dump());
  }
  // Reads all handshakes again on each call, as sockets open at any time, and records each under
  // the user in its offered protocols. If a user connects twice, the later index replaces the
  // earlier one. An index that belongs to nobody gives an empty name.
  std::string socketUser(std::size_t index) {
    const auto& handshakes = server_.webSocketHandshakes();
    for (std::size_t i = 0; i < handshakes.size(); ++i) {
      const std::string offered = handshakes[i].header("Sec-WebSocket-Protocol").value_or("");
      const auto at = offered.find("bearer.tok-");
      // "bearer.tok-" has 11 characters, and the user is everything after it, so the token has to
      // be the last protocol offered.
      if (at != std::string::npos) socketOf_[offered.substr(at + 11)] = i;
    }
    for (const auto& [user, i] : socketOf_)
      if (i == index) return user;
    return {};
  }
  LoopbackReply answer() { return LoopbackReply::json(200, json{{"call", call}}.dump()); }

  json call;
  std::vector<std::string> relayed;

 private:
  LoopbackServer& server_;
  std::map<std::string, std::size_t> socketOf_;
};

// One user's device: its own API client and token, socket, media on its own tone, and
// controller.
struct Device {
  Device(const std::string& user, const std::string& apiBase, int frequency, const std::filesystem::path& dir)
      : user(user) {
    // The harness needs the test's server and this user's token before its container is first used
    // in make().
    h.apiBase = apiBase;
    h.storeTokens("tok-" + user, "refresh-" + user);
    webrtc_plugin::WebrtcSettings settings;
    // Each device gets a live tone of its own pitch instead of a microphone. The sink throws the
    // sound away at playing speed, so no audio hardware is needed.
    settings.source = "audiotestsrc is-live=true volume=0.5 freq=" + std::to_string(frequency);
    settings.sink = "fakesink sync=true";
    settings.localAddresses = {"127.0.0.1"};
    webrtc_plugin::registerWebrtcHandlers(rtc, settings);
    legs = dir / user;
    // Also creates the shared parent directory, which does not exist yet for the first device.
    std::filesystem::create_directories(legs);
    media = std::make_shared<app::WebRtcCallMedia>(rtc, app::WebRtcCallMedia::Options{legs.string(), nullptr});
    subs.push_back(media->peerEvents().listen([this](const app::PeerMediaEvent& e) {
      // Entries are never removed, so this tells who was connected at some time, not who still is.
      if (e.state == "connected") extraConnected.insert(e.peerId);
    }));
  }
  // Apart from the constructor, because the callee and the colleague get their state only once the
  // call exists.
  void make(VoipCallState initial) {
    app::CallSignaling::Options options;
    options.baseUrl = apiBase();
    // The same token as on REST, which is how the script matches a socket to the user of a
    // request.
    options.token = "tok-" + user;
    auto socket = std::make_shared<app::CallSignaling>(std::move(options));
    auto api = std::make_shared<app::StaffCallApi>(h.container().read(app::apiProvider));
    auto platform = std::make_shared<app::CallPlatform>([this] { return &platformMessenger; });
    controller = std::make_shared<app::VoipCallController>(
        api, std::move(initial), media, "fr", std::make_shared<SilentNotice>(),
        [this](const VoipCallState& s) { phases.push_back(s.phase); }, "o1", platform, user, socket, user);
  }
  std::string apiBase() { return h.apiBase + "/api/v1"; }
  // Looks through all reported phases, so a phase that the call has already left still counts.
  bool reached(CallPhase phase) const { return std::find(phases.begin(), phases.end(), phase) != phases.end(); }

  std::string user;
  apptest::AuthHarness h;
  engine::Messenger rtc;
  engine::Messenger platformMessenger;
  std::filesystem::path legs;
  std::shared_ptr<app::WebRtcCallMedia> media;
  std::shared_ptr<app::VoipCallController> controller;
  std::vector<CallPhase> phases;
  std::set<std::string> extraConnected;
  // Declared last and so destroyed first: the listener writes to extraConnected and must be gone
  // before it.
  std::vector<fw::Subscription> subs;
};

VoipCallState ringing(const std::string& caller, bool invite) {
  VoipCallState s;
  s.callId = "c1";
  s.phase = CallPhase::incoming;
  s.role = CallRole::callee;
  s.remoteUserId = caller;
  s.invite = invite;
  return s;
}

// False if some detached task is still running after 10 seconds.
bool settles() {
  return fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; }, 10s);
}

}  // namespace e2e_testing

TEST(CallEndToEndTest, TwoControllersTalkRecordAndUploadAndAColleagueJoinsBoth) {
  using namespace e2e_testing;
  // GStreamer has to be initialised before the first device builds its media.
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("call_e2e_" + std::to_string(g_get_monotonic_time()));
  LoopbackServer server;
  ScriptedCallServer script(server);
  {
    // The devices live in an inner block, so they are gone before the server and the script whose
    // sockets and routes they use.
    Device caller("u-caller", server.baseUrl(), 440, dir);
    Device callee("u-callee", server.baseUrl(), 660, dir);
    Device colleague("u-third", server.baseUrl(), 880, dir);

    VoipCallState placing;
    placing.phase = CallPhase::outgoing;
    placing.role = CallRole::caller;
    placing.remoteUserId = "u-callee";
    caller.make(placing);
    fw::runSync(caller.controller->place());
    ASSERT_EQ(caller.controller->state().callId, "c1");
    // Only now, as the callee rings for the id "c1" that the placed call has just been given.
    callee.make(ringing("u-caller", false));
    fw::runSync(callee.controller->incoming());
    fw::runSync(callee.controller->answer(false));
    ASSERT_TRUE(LoopbackServer::waitUntil(
        [&] { return caller.reached(CallPhase::active) && callee.reached(CallPhase::active); }, 30s))
        << "caller " << int(caller.controller->state().phase) << ", callee " << int(callee.controller->state().phase);
    EXPECT_TRUE(caller.controller->state().recording) << "the acceptance asked the caller to record";
    EXPECT_FALSE(callee.controller->state().recording);

    // A colleague invited into the call connects to both over connections of their own.
    fw::runSync(caller.controller->inviteAgent("u-third", "Sami", false));
    // The colleague starts out knowing only the caller; the record in the reply to its accept
    // names the callee as well.
    colleague.make(ringing("u-caller", true));
    fw::runSync(colleague.controller->incoming());
    fw::runSync(colleague.controller->answer(false));
    EXPECT_TRUE(LoopbackServer::waitUntil(
        [&] {
          // Each of the two new connections is checked from both of its ends.
          return colleague.extraConnected.count("u-caller") && colleague.extraConnected.count("u-callee") &&
                 caller.extraConnected.count("u-third") && callee.extraConnected.count("u-third");
        },
        30s))
        << "colleague to caller " << colleague.extraConnected.count("u-caller") << ", to callee "
        << colleague.extraConnected.count("u-callee");
    EXPECT_EQ(caller.controller->state().joinedName, std::optional<std::string>("Sami"));

    // An offer from somebody whom the call does not name is dropped after one look at the record.
    const std::size_t lookups = server.countOf("GET", "/api/v1/calls/c1");
    script.sendTo("u-caller",
                  {{"type", "webrtc.offer"},
                   {"payload",
                    {{"callId", "c1"}, {"from", "u-stranger"}, {"payload", {{"type", "offer"}, {"sdp", "v=0\r\n"}}}}}});
    // The first wait ends with the lookup; the pause after it leaves time for a second lookup or a
    // wrong answer to show up.
    LoopbackServer::waitUntil([&] { return server.countOf("GET", "/api/v1/calls/c1") > lookups; }, 5s);
    fw::runLoopUntil([] { return false; }, 300ms);
    EXPECT_EQ(server.countOf("GET", "/api/v1/calls/c1"), lookups + 1);
    // The script notes a relayed frame even if its target has no socket, so an answer to the
    // stranger would be found here.
    for (const std::string& r : script.relayed) EXPECT_EQ(r.find(">u-stranger"), std::string::npos) << r;
    EXPECT_FALSE(caller.extraConnected.count("u-stranger"));
    EXPECT_EQ(caller.controller->state().phase, CallPhase::active);

    fw::runLoopUntil([] { return false; }, 1s);  // some sound in the legs
    fw::runSync(caller.controller->hangUp());
    // The uploads go on after the hang-up, so the test waits for both of them and not just for the
    // ended phases.
    ASSERT_TRUE(LoopbackServer::waitUntil(
        [&] {
          return callee.controller->state().phase == CallPhase::ended &&
                 colleague.controller->state().phase == CallPhase::ended &&
                 server.countOf("POST", "/api/v1/calls/c1/recording") == 2u;
        },
        30s));
    std::vector<std::string> sides;
    for (const auto& r : server.requests()) {
      if (r.path != "/api/v1/calls/c1/recording") continue;
      sides.push_back(r.queryValue("side").value_or("?"));
      const auto parts = testsupport::formPartsOf(r);
      ASSERT_EQ(parts.size(), 1u);
      EXPECT_EQ(parts[0].name, "audio");
      EXPECT_EQ(parts[0].fileName, sides.back() + ".m4a");
      // Rules out a leg that is empty or next to empty: the tones ran for at least a second.
      EXPECT_GT(parts[0].bytes.size(), 1000u) << sides.back();
      EXPECT_TRUE(r.queryValue("durationMs").has_value());
    }
    // The near leg is uploaded before the far one.
    EXPECT_EQ(sides, (std::vector<std::string>{"near", "far"}));
    EXPECT_TRUE(settles());
  }
  // Releasing the devices can leave detached work behind, which must end before the directory is
  // removed.
  EXPECT_TRUE(settles());
  std::filesystem::remove_all(dir);
}

TEST(CallEndToEndTest, AListOfIceServersThatCannotBeFetchedLeavesALogLineAndTheCallGoesOn) {
  using namespace e2e_testing;
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("call_e2e_ice_" + std::to_string(g_get_monotonic_time()));
  LoopbackServer server;
  // Before the script's own answer: routes match in the order added.
  server.on("GET", "/api/v1/calls/ice-servers", LoopbackReply::json(503, "{}"));
  ScriptedCallServer script(server);
  // In place before the call is made, so that the failure's line is caught.
  testsupport::LogCapture log;
  {
    Device caller("u-caller", server.baseUrl(), 440, dir);
    VoipCallState placing;
    placing.phase = CallPhase::outgoing;
    placing.role = CallRole::caller;
    placing.remoteUserId = "u-callee";
    caller.make(placing);
    fw::runSync(caller.controller->place());
    EXPECT_EQ(caller.controller->state().callId, "c1") << "the call is placed without relay servers";
    EXPECT_FALSE(log.startingWith("calls: iceServers failed").empty());
    // Ends the call from the caller's side alone; no callee ever connected, so the script has
    // nobody else to tell.
    fw::runSync(caller.controller->hangUp());
    EXPECT_TRUE(settles());
  }
  EXPECT_TRUE(settles());
  std::filesystem::remove_all(dir);
}
