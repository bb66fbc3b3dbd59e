// The call controller on a test clock: the API against a scripted loopback server, the
// call's socket as a double that the test feeds with signals, the media over a stand-in
// for the WebRTC plugin, a notice player that the test ends, and the native bridge with
// no native side.
#include <async/completer.h>
#include <async/run_sync.h>
#include <async/spawn.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "app/support/auth_harness.h"
#include "data/calls/voip_call_controller.h"
#include "fake_webrtc_engine.h"

namespace {

using app::CallPhase;
using app::CallRole;
using app::CallSignal;
using app::VoipCallState;
using testsupport::LoopbackReply;
using namespace std::chrono_literals;

// One frame as the controller handed it to sendRelay. The push there fills the members by
// position, so their order must stay callId, payload, to, type.
struct Relay {
  std::string callId;
  fw::Json payload;
  std::optional<std::string> to;
  std::string type;
};

// Opens no connection: connect() answers with the opens flag, sendRelay() only stores the frame,
// and a test plays the server by adding to signals(). The counters start at zero for each
// instance, which is why tests that loop over rows create a new one per row.
class FakeSocket : public app::CallSignalingHandle {
 public:
  bool opens = true;
  int connects = 0;
  int closes = 0;
  std::vector<Relay> relays;
  fw::Task<bool> connect() override {
    // Counted before the answer, so a refused connection counts as well.
    ++connects;
    co_return opens;
  }
  fw::Task<void> close() override {
    ++closes;
    co_return;
  }
  void sendRelay(std::string callId, fw::Json payload, std::optional<std::string> to, std::string type) override {
    relays.push_back({callId, payload, to, type});
  }
  app::BroadcastController<CallSignal>& signals() override { return signals_; }
  app::BroadcastController<app::RealtimeChange>& changes() override { return changes_; }
  app::BroadcastController<app::CommsFrame>& comms() override { return comms_; }
  int count(const std::string& type) const {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of frames of that type.
    for (const auto& r : relays) n += r.type == type;
    return n;
  }

 private:
  app::BroadcastController<CallSignal> signals_;
  app::BroadcastController<app::RealtimeChange> changes_;
  app::BroadcastController<app::CommsFrame> comms_;
};

// Plays until the test ends the notice (or never).
class FakeNotice : public app::CallNoticePlayer {
 public:
  int plays = 0;
  int stops = 0;
  // The completer of the latest play(), null until the first one. Completing it is what lets that
  // play() return.
  std::shared_ptr<fw::Completer<void>> playing;
  fw::Task<void> play(std::string) override {
    ++plays;
    playing = std::make_shared<fw::Completer<void>>();
    // The local copy keeps this completer alive while the coroutine waits, even if another play()
    // replaces the member meanwhile.
    auto p = playing;
    co_await p->wait();
  }
  fw::Task<void> stop() override {
    ++stops;
    // stop() may come before any play() or twice in a row. It is counted each time, but the
    // completer is completed once at most.
    if (playing && !playing->isCompleted()) playing->complete();
    co_return;
  }
};

// The default id is the one in the records below, so a signal concerns the call under test unless
// a test names another, as "c9" does.
CallSignal signal(std::string type, std::string callId = "c1") {
  CallSignal s;
  s.type = std::move(type);
  s.callId = std::move(callId);
  return s;
}

// In this record the local user "me" is the caller and "u2" the callee. The accepted record below
// has the roles the other way round, for tests in which the local user answers.
constexpr const char* kRinging = R"({"call":{"id":"c1","status":"ringing","callerId":"me","calleeId":"u2"}})";
constexpr const char* kAccepted = R"({"call":{"id":"c1","status":"accepted","callerId":"u2","calleeId":"me"}})";

// Members are destroyed in reverse order of declaration, so the controller and the media go before
// the fake engine, the clock and the harness that they use. Keep those declared first.
class CallControllerTest : public ::testing::Test {
 public:
  CallControllerTest() {
    h.storeTokens();
    // The monotonic time in microseconds gives each fixture a directory of its own for the
    // recorded legs.
    dir = std::filesystem::temp_directory_path() / ("controller_" + std::to_string(g_get_monotonic_time()));
    std::filesystem::create_directory(dir);
  }
  ~CallControllerTest() override {
    // Disposal may start detached work, so it comes first; then the tasks run out, and only then
    // does the directory go that the media writes to. The controller is null where a test has
    // reset it.
    if (controller) fw::runSync(controller->dispose());
    fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; });
    std::filesystem::remove_all(dir);
  }

  // Builds the media, API and controller anew around whatever socket holds at this moment. A test
  // that wants another socket must assign it before calling this, since the old controller keeps
  // the old one.
  std::shared_ptr<app::VoipCallController> make(VoipCallState initial) {
    api = std::make_shared<app::StaffCallApi>(h.container().read(app::apiProvider));
    media = std::make_shared<app::WebRtcCallMedia>(engine.messenger,
                                                   app::WebRtcCallMedia::Options{dir.string(), clock.clock()});
    app::VoipCallControllerOptions options;
    options.timers = clock.timers();
    // The wall clock follows the test clock, with milliseconds turned into fractional seconds:
    // 1500 ms becomes 1.5. Timers and timestamps therefore move together when a test advances the
    // clock.
    options.nowUtc = [this] { return Glib::DateTime::create_now_utc(clock.nowMs() / 1000.0); };
    // Each state that the controller reports is appended to states, so a test can also check that
    // nothing was reported. "me" is the local user's id, which the records and signals are
    // compared with.
    controller = std::make_shared<app::VoipCallController>(
        api, initial, media, "fr", notice, [this](const VoipCallState& s) { states.push_back(s); }, "o1", platform,
        "Ali", socket, "me", options);
    return controller;
  }
  // Sets only whom to call. The call id is missing until the reply to place() brings it.
  std::shared_ptr<app::VoipCallController> outgoing() {
    VoipCallState s;
    s.remoteUserId = "u2";
    return make(s);
  }
  // With invite set, the local user is a colleague asked into a running call and not its callee.
  std::shared_ptr<app::VoipCallController> ringing(bool invite = false) {
    VoipCallState s;
    s.callId = "c1";
    s.phase = CallPhase::incoming;
    s.role = CallRole::callee;
    s.remoteUserId = "u2";
    s.invite = invite;
    return make(s);
  }
  // Places a call that the server lets ring.
  void placeRinging() {
    // The reply gives the call the id "c1", which the signals fed later carry.
    h.server.on("POST", "/api/v1/calls", LoopbackReply::json(200, kRinging));
    outgoing();
    fw::runSync(controller->place());
  }
  // For signals whose work ends by itself. If something stays pending, such as a notice that plays
  // on, settle() sits out its limit in every round, 3 times 5 seconds; such tests add the signal
  // themselves and call drain().
  void feed(const CallSignal& s) {
    socket->signals().add(s);
    settle();
  }
  // Lets the work started so far run out and delivers what the main loop holds.
  void settle() {
    // Delivering events can start new tasks, and these can queue new events, so waiting and
    // draining alternate for three rounds.
    for (int round = 0; round < 3; ++round) {
      fw::runLoopUntil([&] { return fw::detachedTasksRunning() == 0; }, 5s);
      drain();
    }
  }
  // Delivers what the main loop holds now, for work that does not end by itself.
  static void drain() {
    for (int round = 0; round < 20; ++round)
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
  }
  // Finds the first matching request, or null if there is none, so assert the result before
  // reading through it.
  const testsupport::RecordedRequest* request(const std::string& method, const std::string& path) {
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == path) return &r;
    return nullptr;
  }
  const VoipCallState& now() const { return controller->state(); }
  // Counts what reached the server whatever it replied, so it also works for paths without a
  // scripted reply.
  int requests(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : h.server.requests()) n += r.method == method && r.path == path;
    return n;
  }

  apptest::AuthHarness h;
  sync_testing::ManualClock clock;
  calls_testing::FakeEngine engine;
  engine::Messenger platformMessenger;
  std::shared_ptr<app::CallPlatformHandle> platform =
      std::make_shared<app::CallPlatform>([this] { return &platformMessenger; });
  std::shared_ptr<FakeSocket> socket = std::make_shared<FakeSocket>();
  std::shared_ptr<FakeNotice> notice = std::make_shared<FakeNotice>();
  std::shared_ptr<app::CallApi> api;
  std::shared_ptr<app::WebRtcCallMedia> media;
  std::shared_ptr<app::VoipCallController> controller;
  std::vector<VoipCallState> states;
  std::filesystem::path dir;
};

TEST_F(CallControllerTest, APlacedCallWithoutASocketEndsBeforeAnyRequest) {
  // Must be set before place(), which asks the socket to connect first.
  socket->opens = false;
  outgoing();
  fw::runSync(controller->place());
  EXPECT_EQ(now().phase, CallPhase::ended);
  EXPECT_EQ(now().errorKey, "voipNoSignaling");
  EXPECT_TRUE(h.server.requests().empty());
  // The socket is closed even though it never opened.
  EXPECT_EQ(socket->closes, 1);
}

TEST_F(CallControllerTest, RefusalsOfCreateAndAcceptBecomeKeys) {
  struct Row {
    const char* name;
    bool answer;  // accept rather than create
    LoopbackReply reply;
    const char* key;
  };
  // The error text in the body counts before the status: a 409 with "taken" gives voipEndedTaken,
  // a 409 with an empty object gives voipBusy. An unknown text falls back to the status, as the
  // 503 row shows. A reply of 200 without a call is a failure too.
  const std::vector<Row> rows = {
      {"409 taken", false, LoopbackReply::json(409, R"({"error":"taken"})"), "voipEndedTaken"},
      {"503 other", false, LoopbackReply::json(503, R"({"error":"whatever"})"), "callNoOneAvailable"},
      {"404", false, LoopbackReply::json(404, "{}"), "voipCalleeGone"},
      {"409 plain", false, LoopbackReply::json(409, "{}"), "voipBusy"},
      {"consent", false, LoopbackReply::json(403, R"({"error":"consent_required"})"), "callConsentRequired"},
      {"no answer", false, LoopbackReply::dropped(), "voipStartFailed"},
      {"accept 500", true, LoopbackReply::json(500, "{}"), "voipStartFailed"},
      {"accept without a call", true, LoopbackReply::json(200, R"({"ok":true})"), "voipStartFailed"},
  };
  std::vector<LoopbackReply> creates, accepts;
  // The replies are split into one list per endpoint but keep the order of the rows. Each attempt
  // in the loop below takes the next reply of its list, so a row that sent two requests would
  // shift all later ones.
  for (const auto& row : rows) (row.answer ? accepts : creates).push_back(row.reply);
  h.server.on("POST", "/api/v1/calls", testsupport::LoopbackServer::sequence(creates));
  h.server.on("POST", "/api/v1/calls/c1/accept", testsupport::LoopbackServer::sequence(accepts));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new socket starts with closes at 0, so the check below counts this row alone.
    socket = std::make_shared<FakeSocket>();
    if (row.answer) {
      ringing();
      fw::runSync(controller->answer(false));
    } else {
      outgoing();
      fw::runSync(controller->place());
    }
    settle();
    EXPECT_EQ(now().phase, CallPhase::ended);
    EXPECT_EQ(now().errorKey, row.key);
    EXPECT_EQ(socket->closes, 1);
    // The call has ended by now, so the controller is released without dispose().
    controller.reset();
  }
}

TEST_F(CallControllerTest, TheRingEndsAt65SecondsAndTellsTheServer) {
  h.server.on("POST", "/api/v1/calls/c1/end", LoopbackReply::json(200, kRinging));
  placeRinging();
  EXPECT_EQ(now().callId, "c1");
  EXPECT_EQ(now().phase, CallPhase::outgoing);
  // One second short of the limit: 64 seconds leave the call ringing, and the next single second
  // makes 65 and ends it.
  clock.advance(64s);
  settle();
  EXPECT_EQ(now().phase, CallPhase::outgoing);
  clock.advance(1s);
  settle();
  EXPECT_EQ(now().phase, CallPhase::ended);
  EXPECT_EQ(now().endReason, "timeout");
  // The callee must stop ringing for a caller who is gone.
  EXPECT_EQ(requests("POST", "/api/v1/calls/c1/end"), 1);
}

TEST_F(CallControllerTest, AnAcceptanceAt64SecondsIsNotEndedByTheRing) {
  placeRinging();
  clock.advance(64s);
  feed(signal("call.accepted"));
  // 64 + 10 = 74 seconds is past the ring limit of 65, so a ring timer left running would have
  // ended the call. The 10 seconds since the acceptance stay below the limit of 30 for connecting,
  // so that timer stays quiet as well.
  clock.advance(10s);
  settle();
  EXPECT_EQ(now().phase, CallPhase::connecting);
  // The caller's offer went to the callee once the media was open.
  ASSERT_EQ(socket->count("webrtc.offer"), 1);
  EXPECT_EQ(socket->relays.back().to, "u2");
}

TEST_F(CallControllerTest, ACallStillConnectingAfter30SecondsEndsWithItsReason) {
  h.server.on("POST", "/api/v1/calls/c1/end", LoopbackReply::json(200, kRinging));
  placeRinging();
  feed(signal("call.accepted"));
  ASSERT_EQ(now().phase, CallPhase::connecting);
  // The limit runs from the acceptance: nothing happens at 29 seconds, and the 30th ends the call.
  // No connection state is ever fed, so the call cannot become active before that.
  clock.advance(29s);
  settle();
  EXPECT_EQ(now().phase, CallPhase::connecting);
  clock.advance(1s);
  settle();
  EXPECT_EQ(now().phase, CallPhase::ended);
  EXPECT_EQ(now().errorKey, "voipConnectTimeout");
  EXPECT_EQ(requests("POST", "/api/v1/calls/c1/end"), 1);
}

// Each row starts a call as caller or callee, does one thing to it and compares the phase and
// reason it is left with. A row without a reason expects that none was set.
TEST_F(CallControllerTest, EndsFromEitherSide) {
  struct Row {
    const char* name;
    bool placed;
    std::function<void(CallControllerTest&)> act;
    CallPhase phase;
    std::optional<std::string> reason;
  };
  auto accept = [](CallControllerTest& t) { t.feed(signal("call.accepted")); };
  // The same event reads differently by role and phase. call.accepted takes a caller to
  // connecting, but tells a callee who is still ringing that another device answered. A hang-up
  // counts as caller_cancelled only before the acceptance. An end for "c9" leaves the ringing "c1"
  // alone.
  const std::vector<Row> rows = {
      {"hang-up while outgoing", true, [](CallControllerTest& t) { fw::runSync(t.controller->hangUp()); },
       CallPhase::ended, "caller_cancelled"},
      {"hang-up while connecting", true,
       [&](CallControllerTest& t) {
         // accept is captured by reference, which holds because it lives in the test body as long
         // as the rows do.
         accept(t);
         fw::runSync(t.controller->hangUp());
       },
       CallPhase::ended, std::nullopt},
      {"reject with a blank reply", false, [](CallControllerTest& t) { fw::runSync(t.controller->reject("   ")); },
       CallPhase::ended, "rejected_by_callee"},
      {"reject with a reply", false, [](CallControllerTest& t) { fw::runSync(t.controller->reject(" Plus tard ")); },
       CallPhase::ended, "declined_with_message"},
      {"taken while ringing", false, [](CallControllerTest& t) { t.feed(signal("call.taken")); }, CallPhase::ended,
       "taken"},
      {"accepted elsewhere", false, [](CallControllerTest& t) { t.feed(signal("call.accepted")); }, CallPhase::ended,
       "answered_elsewhere"},
      {"another call's end", false, [](CallControllerTest& t) { t.feed(signal("call.ended", "c9")); },
       CallPhase::incoming, std::nullopt},
      {"the server's end", false,
       [](CallControllerTest& t) {
         auto s = signal("call.ended");
         s.endReason = "missed";
         t.feed(s);
       },
       CallPhase::ended, "missed"},
      {"stop ringing", false, [](CallControllerTest& t) { fw::runSync(t.controller->stopRinging()); }, CallPhase::ended,
       "caller_cancelled"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    socket = std::make_shared<FakeSocket>();
    states.clear();
    if (row.placed) {
      placeRinging();
    } else {
      ringing();
      fw::runSync(controller->incoming());
    }
    row.act(*this);
    settle();
    EXPECT_EQ(now().phase, row.phase);
    EXPECT_EQ(now().endReason, row.reason);
    // The reply is trimmed before it is judged: " Plus tard " is kept as "Plus tard", while three
    // spaces trim to nothing and count as a plain rejection.
    if (std::string(row.name) == "reject with a reply") EXPECT_EQ(now().quickReply, "Plus tard");
    if (std::string(row.name) == "reject with a blank reply")
      EXPECT_EQ(h.server.requests().back().body, "") << "no quick reply is sent";
    // Not every row ends its call: the one with another call's end is still ringing here, so the
    // controller has to be disposed before it is released.
    fw::runSync(controller->dispose());
    controller.reset();
  }
}

TEST_F(CallControllerTest, TransfersAndSignalsAfterTheEnd) {
  placeRinging();
  feed(signal("call.accepted"));
  auto toOther = signal("call.transferred");
  toOther.fromUserId = "u2";
  toOther.toUserId = "u5";
  // A transfer away from the remote user replaces that user, from "u2" to "u5", and leaves the
  // phase as it is.
  feed(toOther);
  EXPECT_EQ(now().remoteUserId, "u5");
  EXPECT_EQ(now().phase, CallPhase::connecting);
  auto toSelf = signal("call.transferred");
  toSelf.toUserId = "me";
  // Being the target oneself must not make the controller its own remote user, so "u5" stays.
  feed(toSelf);
  EXPECT_EQ(now().remoteUserId, "u5");
  auto fromSelf = signal("call.transferred");
  fromSelf.fromUserId = "me";
  // For the one who transferred the call, it is over.
  feed(fromSelf);
  EXPECT_EQ(now().endReason, "transferred");
  // Taken after the end, so that any state reported for the late acceptance would show as a larger
  // count.
  const std::size_t count = states.size();
  feed(signal("call.accepted"));
  EXPECT_EQ(states.size(), count) << "a signal after the end changes nothing";
}

TEST_F(CallControllerTest, AFailedMainConnectionEndsOnlyWhenNoOtherIsUp) {
  placeRinging();
  feed(signal("call.accepted"));
  // "disconnected" is not treated as final and the call goes on; only "failed" further down ends
  // it, as there is no extra connection that could carry it.
  engine.state("pc1", "disconnected");
  settle();
  EXPECT_EQ(now().phase, CallPhase::connecting);
  engine.state("pc1", "connected");
  settle();
  EXPECT_EQ(now().phase, CallPhase::active);
  ASSERT_TRUE(now().connectedAt);
  engine.state("pc1", "failed");
  settle();
  EXPECT_EQ(now().phase, CallPhase::ended);
  EXPECT_EQ(now().errorKey, "voipConnectionFailed");
}

TEST_F(CallControllerTest, DisposeSendsOneEndRequestAndUploadsNothing) {
  h.server.on("POST", "/api/v1/calls", LoopbackReply::json(200, kRinging));
  outgoing();
  fw::runSync(controller->place());
  auto accepted = signal("call.accepted");
  accepted.recording = true;
  feed(accepted);
  engine.state("pc1", "connected");
  settle();
  ASSERT_TRUE(now().recording);
  // Taken just before the disposal, which must report no state even though it ends an active call.
  const std::size_t count = states.size();
  fw::runSync(controller->dispose());
  settle();
  EXPECT_EQ(requests("POST", "/api/v1/calls/c1/end"), 1);
  // The recording was running, yet disposal sends only the end request and leaves the legs alone.
  EXPECT_EQ(requests("POST", "/api/v1/calls/c1/recording"), 0);
  EXPECT_EQ(states.size(), count);
  EXPECT_EQ(socket->closes, 1);
}

TEST_F(CallControllerTest, TheCallerRecordsOnlyWhenTheAcceptanceSaysSoAndUploadsBothLegs) {
  // The legs are uploaded one after the other, near first, so the 409 answers the near leg and the
  // 500 the far one.
  h.server.on("POST", "/api/v1/calls/c1/recording",
              testsupport::LoopbackServer::sequence(
                  {LoopbackReply::json(409, R"({"error":"recording_disabled"})"), LoopbackReply::json(500, "{}")}));
  placeRinging();
  auto accepted = signal("call.accepted");
  accepted.recording = true;
  feed(accepted);
  engine.state("pc1", "connected");
  settle();
  ASSERT_TRUE(now().recording);
  EXPECT_TRUE(now().recordingDeclared);
  // Gives both legs some content to upload. The temporary stream closes at the end of its
  // statement, so the text is on disk before the hang-up reads it.
  std::ofstream(media->nearPath()) << "near audio";
  std::ofstream(media->farPath()) << "far audio";
  // The clock stood still since the recording began, so these 3 seconds are its whole length and
  // appear as durationMs 3000.
  clock.advance(3s);
  fw::runSync(controller->hangUp());
  settle();
  std::vector<const testsupport::RecordedRequest*> uploads;
  for (const auto& r : h.server.requests())
    if (r.path == "/api/v1/calls/c1/recording") uploads.push_back(&r);
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0]->queryValue("side"), "near");
  EXPECT_EQ(uploads[1]->queryValue("side"), "far");
  EXPECT_EQ(uploads[0]->queryValue("durationMs"), "3000");
  // The disabled near leg is deleted without an error; the far one's failure is kept.
  EXPECT_FALSE(std::filesystem::exists(media->nearPath()));
  EXPECT_TRUE(std::filesystem::exists(media->farPath()));
  EXPECT_EQ(now().uploadErrorKey, "voipUploadFailed");
}

TEST_F(CallControllerTest, WithoutRecordingInTheAcceptanceNothingIsRecorded) {
  placeRinging();
  // This acceptance does not set recording, unlike in the tests above, so the caller must not
  // start a recorder.
  feed(signal("call.accepted"));
  engine.state("pc1", "connected");
  settle();
  EXPECT_FALSE(now().recording);
  EXPECT_EQ(engine.count("startRecorder"), 0);
  // And a callee never records, whatever the record says.
  fw::runSync(controller->dispose());
  controller.reset();
  // The record asks for a recording and has the consent, so the callee shows it as declared, but
  // the recorder is the caller's side.
  h.server.on("POST", "/api/v1/calls/c1/accept",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"accepted","callerId":"u2","calleeId":"me",)"
                                       R"("recordingRequested":true,"recordingConsent":"granted"}})"));
  socket = std::make_shared<FakeSocket>();
  ringing();
  fw::runSync(controller->answer(true));
  settle();
  EXPECT_EQ(now().phase, CallPhase::connecting);
  EXPECT_TRUE(now().recordingDeclared);
  // The engine is shared by both halves of the test, so the zero covers the caller and the callee.
  EXPECT_EQ(engine.count("startRecorder"), 0);
}

TEST_F(CallControllerTest, InACustomerCallMutingDuringTheNoticeWaitsForItsEnd) {
  // The kind "customer" together with the local user as recorderUserId is what makes this
  // controller the one that plays the notice and records.
  h.server.on("POST", "/api/v1/calls",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"ringing",)"
                                       R"("callerId":"me","calleeId":"u2","kind":"customer",)"
                                       R"("recordingRequested":true,"recorderUserId":"me"}})"));
  outgoing();
  fw::runSync(controller->place());
  auto accepted = signal("call.accepted");
  accepted.recording = true;
  // Added by hand, because feed() would wait for the notice, which does not end by itself here.
  socket->signals().add(accepted);
  drain();  // the notice plays on
  EXPECT_TRUE(now().noticePlaying);
  EXPECT_TRUE(now().isRecorder);
  EXPECT_TRUE(now().recording);
  EXPECT_EQ(notice->plays, 1);
  // The notice holds the microphone: it was muted when the media opened.
  ASSERT_TRUE(engine.last("setMicrophoneMute"));
  EXPECT_EQ(engine.last("setMicrophoneMute")->args["mute"], true);
  // The baseline for the toggles: while the notice plays they may change the state but must not
  // reach the microphone, or the user could open it into the notice.
  const int mutes = engine.count("setMicrophoneMute");
  fw::runSync(controller->toggleMute());
  EXPECT_TRUE(now().muted);
  EXPECT_EQ(engine.count("setMicrophoneMute"), mutes) << "only the state changes while the notice plays";
  fw::runSync(controller->toggleMute());
  EXPECT_FALSE(now().muted);
  // The notice has a limit of its own on the test clock: at 19 seconds it still plays, at 20 it is
  // stopped.
  clock.advance(19s);
  drain();
  EXPECT_TRUE(now().noticePlaying);
  clock.advance(1s);  // the notice never ends by itself
  settle();
  EXPECT_FALSE(now().noticePlaying);
  EXPECT_GE(notice->stops, 1);
  EXPECT_EQ(engine.last("setMicrophoneMute")->args["mute"], false) << "the user's choice once the notice is over";
}

// ---- the mends ----------------------------------------------------------------------------

TEST_F(CallControllerTest, ASecondAnswerSendsNoSecondAccept) {
  h.server.on("POST", "/api/v1/calls/c1/accept", LoopbackReply::json(200, kAccepted));
  ringing();
  // Both answers are started before settle() lets the first one finish, so the second meets an
  // accept still under way. The third, further down, meets a call already connecting. Neither may
  // send another request.
  fw::spawn(controller->answer(false), "test: ");
  fw::spawn(controller->answer(false), "test: ");
  settle();
  EXPECT_EQ(requests("POST", "/api/v1/calls/c1/accept"), 1);
  EXPECT_EQ(now().phase, CallPhase::connecting);
  fw::runSync(controller->answer(false));
  EXPECT_EQ(requests("POST", "/api/v1/calls/c1/accept"), 1);
}

TEST_F(CallControllerTest, AnOfferAndCandidatesDuringTheAcceptAreAnsweredOnceTheMediaIsOpen) {
  // Holding the reply back keeps the controller inside answer(), with the media not yet open, for
  // as long as the test needs.
  h.server.on("POST", "/api/v1/calls/c1/accept", LoopbackReply::heldUntilReleased(LoopbackReply::json(200, kAccepted)));
  ringing();
  fw::spawn(controller->answer(false), "test: ");
  // The request must have arrived before the frames are fed, otherwise they could come before the
  // accept instead of during it.
  ASSERT_TRUE(h.server.waitUntil([&] { return requests("POST", "/api/v1/calls/c1/accept") == 1; }));
  auto offer = signal("webrtc.offer");
  offer.from = "u2";
  offer.payload = fw::Json{{"sdp", "v=0 remote"}, {"type", "offer"}};
  auto candidate = signal("webrtc.ice_candidate");
  candidate.from = "u2";
  candidate.payload = fw::Json{{"candidate", "candidate:1 1 UDP 1 127.0.0.1 5000 typ host"}, {"sdpMLineIndex", 0}};
  socket->signals().add(offer);
  socket->signals().add(candidate);
  // The condition is never true, so the loop runs for the full 50 ms and the frames have time to
  // be handled wrongly.
  fw::runLoopUntil([] { return false; }, 50ms);
  EXPECT_EQ(engine.count("setRemoteDescription"), 0);
  h.server.releaseHeld();
  settle();
  EXPECT_NE(now().phase, CallPhase::ended) << now().errorKey.value_or("");
  ASSERT_EQ(socket->count("webrtc.answer"), 1);
  EXPECT_EQ(socket->relays.back().to, "u2");
  // The candidate came after the offer and is applied after it.
  std::vector<std::string> order;
  // Other engine calls are left out, as only the order of these two matters: a candidate needs the
  // remote description first.
  for (const auto& m : engine.methods())
    if (m == "setRemoteDescription" || m == "addCandidate") order.push_back(m);
  EXPECT_EQ(order, (std::vector<std::string>{"setRemoteDescription", "addCandidate"}));
}

TEST_F(CallControllerTest, AnExtraOfferIsAnsweredOnlyForAUserThatTheCallNames) {
  h.server.on("POST", "/api/v1/calls/c1/accept", LoopbackReply::json(200, kAccepted));
  // The record names "u7" as a target but not "u9", and that alone decides which of the two offers
  // below is answered.
  h.server.on("GET", "/api/v1/calls/c1",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"accepted","callerId":"u2","calleeId":"me",)"
                                       R"("targetUserIds":["u7"]}})"));
  ringing();
  fw::runSync(controller->answer(false));
  settle();
  engine.state("pc1", "connected");
  settle();
  auto stranger = signal("webrtc.offer");
  stranger.from = "u9";
  stranger.payload = fw::Json{{"sdp", "v=0 x"}, {"type", "offer"}};
  feed(stranger);
  // The repeated offer shows that a refusal is remembered: it must not cause a second read of the
  // record.
  feed(stranger);
  EXPECT_EQ(socket->count("webrtc.answer"), 0);
  EXPECT_EQ(engine.count("createPeerConnection"), 1) << "no connection for a stranger";
  EXPECT_EQ(requests("GET", "/api/v1/calls/c1"), 1) << "the record is read once";
  // The payload is the same as the stranger's and only the sender differs, so the answer can
  // depend on nothing else.
  auto invited = stranger;
  invited.from = "u7";
  feed(invited);
  EXPECT_EQ(socket->count("webrtc.answer"), 1);
  EXPECT_EQ(socket->relays.back().to, "u7");
  EXPECT_EQ(engine.count("createPeerConnection"), 2);
  // The same colleague offering again reuses its connection.
  feed(invited);
  EXPECT_EQ(socket->count("webrtc.answer"), 2);
  EXPECT_EQ(engine.count("createPeerConnection"), 2);
}

TEST_F(CallControllerTest, NegotiationEdges) {
  h.server.on("POST", "/api/v1/calls/c1/accept", LoopbackReply::json(200, kAccepted));
  ringing();
  fw::runSync(controller->answer(false));
  settle();
  // An answer without a sender is dropped; an offer without one goes to the remote user.
  auto answer = signal("webrtc.answer");
  answer.payload = fw::Json{{"sdp", "v=0 a"}, {"type", "answer"}};
  feed(answer);
  // The answer has no from, so it cannot be matched to a connection and must not reach the engine.
  EXPECT_EQ(engine.count("setRemoteDescription"), 0);
  auto offer = signal("webrtc.offer");
  offer.payload = fw::Json{{"sdp", "v=0 o"}, {"type", "offer"}};
  feed(offer);
  ASSERT_EQ(socket->count("webrtc.answer"), 1);
  EXPECT_EQ(socket->relays.back().to, "u2");
  // An offer from oneself is ignored.
  offer.from = "me";
  feed(offer);
  EXPECT_EQ(socket->count("webrtc.answer"), 1);
  // A failed answer to an extra offer drops that colleague; its candidates go nowhere.
  engine.failing = {"createAnswer"};
  auto extra = signal("webrtc.offer");
  extra.from = "u2x";
  extra.payload = offer.payload;
  h.server.on("GET", "/api/v1/calls/c1",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"accepted","callerId":"u2","calleeId":"me",)"
                                       R"("targetUserIds":["u2x"]}})"));
  feed(extra);
  EXPECT_NE(now().phase, CallPhase::ended);
  EXPECT_EQ(engine.count("closePeerConnection"), 1);
  engine.failing.clear();
  auto late = signal("webrtc.ice_candidate");
  late.from = "u2x";
  late.payload = fw::Json{{"candidate", "candidate:2"}};
  // Compared before and after, because earlier steps may have added candidates of their own.
  const int candidates = engine.count("addCandidate");
  feed(late);
  EXPECT_EQ(engine.count("addCandidate"), candidates);
}

TEST_F(CallControllerTest, AnInvitedColleagueOffersToBothParticipants) {
  h.server.on("POST", "/api/v1/calls/c1/accept",
              LoopbackReply::json(200, R"({"call":{"id":"c1","status":"accepted","callerId":"u2","calleeId":"u3"}})"));
  ringing(true);
  fw::runSync(controller->answer(false));
  settle();
  ASSERT_TRUE(request("POST", "/api/v1/calls/c1/accept"));
  // The accept tells the server that this is an invited colleague, not the callee.
  EXPECT_EQ(request("POST", "/api/v1/calls/c1/accept")->body, R"({"record":false,"invite":true})");
  ASSERT_EQ(socket->count("webrtc.offer"), 2);
  // The offers go out in the order caller, then callee, as the accepted record names them.
  EXPECT_EQ(socket->relays[socket->relays.size() - 2].to, "u2");
  EXPECT_EQ(socket->relays.back().to, "u3");
  // Every frame goes to the extra connections, also one from the caller.
  auto answer = signal("webrtc.answer");
  answer.from = "u2";
  answer.payload = fw::Json{{"sdp", "v=0 a"}, {"type", "answer"}};
  feed(answer);
  // The answer from "u2" lands on "pc2", so that connection belongs to the caller, and "pc3" below
  // is the one to "u3".
  EXPECT_EQ(engine.last("setRemoteDescription")->args["pcId"], "pc2");
  // The first extra connection that connects makes the call active.
  engine.state("pc3", "connected");
  settle();
  EXPECT_EQ(now().phase, CallPhase::active);
}

}  // namespace
