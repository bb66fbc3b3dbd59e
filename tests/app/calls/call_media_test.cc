// The call media's own rules, against a handler that the test puts on the WebRTC channel
// in place of the plugin: it answers like the plugin and records every call.
#include <async/run_sync.h>
#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/calls/webrtc_call_media.h"
#include "fake_webrtc_engine.h"

namespace {

using app::WebRtcCallMedia;
using calls_testing::FakeEngine;

// Checks how WebRtcCallMedia turns its own calls into calls on the WebRTC channel, with no real
// audio or network. Each test builds a FakeEngine and a media object on the fake's messenger,
// drives the media through fw::runSync, then compares the fake's recorded method names and
// arguments. What the media must refuse or skip shows as an exception or as an empty call list.
// The fixture gives each test a temporary directory and a fixed clock, so recording paths can be
// written out in full.
class CallMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The monotonic clock counts microseconds, so tests that run one after another get different
    // directory names.
    dir_ = std::filesystem::temp_directory_path() / ("call_media_" + std::to_string(g_get_monotonic_time()));
    std::filesystem::create_directory(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // With the clock held at 1700000000123, the near leg must be named call_near_1700000000123.m4a.
  WebRtcCallMedia::Options options() { return {dir_.string(), [] { return std::int64_t{1700000000123}; }}; }
  std::filesystem::path dir_;
};

TEST_F(CallMediaTest, BeforeOpenAnEmptyDescriptionIsIgnoredAndACandidateFails) {
  FakeEngine fake;
  WebRtcCallMedia media(fake.messenger, options());
  // An exception inside the task comes out of runSync, so these three bare calls also check that
  // an empty or absent text is dropped without an error.
  fw::runSync(media.acceptDescription({{"sdp", ""}, {"type", "offer"}}));
  fw::runSync(media.acceptDescription({{"type", "answer"}}));
  fw::runSync(media.acceptCandidate({{"candidate", ""}}));
  try {
    fw::runSync(media.acceptCandidate({{"candidate", "candidate:1 1 UDP 1 127.0.0.1 5000 typ host"}}));
    FAIL() << "a candidate before open was taken";
  } catch (const app::CallMediaStateError& e) {
    EXPECT_STREQ(e.what(), "call media not opened");
  }
  try {
    fw::runSync(media.makeAnswerFor("u7"));
    FAIL() << "an answer on a missing extra peer was made";
  } catch (const app::CallMediaStateError& e) {
    EXPECT_STREQ(e.what(), "extra peer not opened: u7");
  }
  // The refusals above must happen before anything is sent to the engine.
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(CallMediaTest, TheMLineIndexIsReadAsAWholeNumberOrNone) {
  struct Row {
    nlohmann::json given;
    nlohmann::json sent;
  };
  // Text holding a number is parsed, a fraction is cut off (1.9 gives 1), and "x" becomes null
  // instead of an error. JSON numbers compare by value, so 1.0 equals 1 here; the 1.9 row is the
  // one that shows the cutting.
  const std::vector<Row> rows = {{"0", 0}, {1.0, 1}, {"x", nullptr}, {2, 2}, {nullptr, nullptr}, {1.9, 1}};
  FakeEngine fake;
  WebRtcCallMedia media(fake.messenger, options());
  fw::runSync(media.open({}));
  for (const auto& row : rows) {
    fw::runSync(media.acceptCandidate({{"candidate", "candidate:1"}, {"sdpMid", "0"}, {"sdpMLineIndex", row.given}}));
    EXPECT_EQ(fake.last("addCandidate")->args["sdpMLineIndex"], row.sent) << row.given.dump();
    EXPECT_EQ(fake.last("addCandidate")->args["sdpMid"], "0");
  }
  // "sdpMid" must be text or null.
  EXPECT_THROW(fw::runSync(media.acceptCandidate({{"candidate", "candidate:1"}, {"sdpMid", 3}})), std::exception);
  fw::runSync(media.acceptCandidate({{"candidate", "candidate:1"}, {"sdpMid", nullptr}}));
  EXPECT_TRUE(fake.last("addCandidate")->args["sdpMid"].is_null());
}

TEST_F(CallMediaTest, OpenAddsTheMicrophoneAndTheOfferIsTheLocalDescription) {
  FakeEngine fake;
  WebRtcCallMedia media(fake.messenger, options());
  fw::runSync(media.open({}));
  nlohmann::json offer = fw::runSync(media.makeOffer());
  EXPECT_EQ(offer, (nlohmann::json{{"sdp", "v=0 offer"}, {"type", "offer"}}));
  // The track has to be added before the offer is created, and the offer set locally after that.
  // The indexes below rely on this order: calls[0] is getUserMedia and calls[3] is createOffer.
  EXPECT_EQ(fake.methods(), (std::vector<std::string>{"getUserMedia", "createPeerConnection", "addTrack", "createOffer",
                                                      "setLocalDescription"}));
  EXPECT_EQ(fake.calls[0].args, (nlohmann::json{{"audio", true}, {"video", false}}));
  EXPECT_EQ(fake.calls[1].args["configuration"]["sdpSemantics"], "unified-plan");
  EXPECT_EQ(fake.calls[3].args["constraints"], (nlohmann::json{{"offerToReceiveAudio", true}}));
  EXPECT_EQ(fake.calls[4].args["sdp"], "v=0 offer");
}

TEST_F(CallMediaTest, AnExtraPeerOpenedTwiceIsOneConnectionOnTheSameStream) {
  FakeEngine fake;
  WebRtcCallMedia media(fake.messenger, options());
  // An extra peer may come before the main connection; whichever opens first captures the
  // microphone.
  fw::runSync(media.openPeer("u7", {}));
  fw::runSync(media.openPeer("u7", {}));
  EXPECT_EQ(fake.count("createPeerConnection"), 1);
  EXPECT_EQ(fake.count("getUserMedia"), 1);
  fw::runSync(media.open({}));  // the main connection shares the stream
  EXPECT_EQ(fake.count("getUserMedia"), 1);
  // One connection for u7 and one for the main side.
  EXPECT_EQ(fake.count("createPeerConnection"), 2);
  fw::runSync(media.closePeer("u7"));
  EXPECT_EQ(fake.count("closePeerConnection"), 1);
  // Closing forgets the key, so u7 is refused like a peer that was never opened.
  EXPECT_THROW(fw::runSync(media.makeOfferFor("u7")), app::CallMediaStateError);
}

TEST_F(CallMediaTest, MuteAndRecordingWithoutAStreamDoNothing) {
  FakeEngine fake;
  WebRtcCallMedia media(fake.messenger, options());
  // With no stream there is no track to mute, so nothing reaches the engine.
  fw::runSync(media.setMuted(true));
  EXPECT_TRUE(fw::runSync(media.stopRecording()).empty());
  EXPECT_TRUE(fake.calls.empty());
  fw::runSync(media.open({}));
  fw::runSync(media.setMuted(true));
  ASSERT_TRUE(fake.last("setMicrophoneMute"));
  EXPECT_EQ(fake.last("setMicrophoneMute")->args, (nlohmann::json{{"trackId", "s1/audio"}, {"mute", true}}));
}

TEST_F(CallMediaTest, AnEmptyNearFileIsLeftOutAndBothLegsShareTheStartTime) {
  FakeEngine fake;
  WebRtcCallMedia media(fake.messenger, options());
  fw::runSync(media.open({}));
  fw::runSync(media.startRecording());
  const std::string near = (dir_ / "call_near_1700000000123.m4a").string();
  const std::string far = (dir_ / "call_far_1700000000123.m4a").string();
  EXPECT_EQ(media.nearPath(), near);
  EXPECT_EQ(media.farPath(), far);
  // The near leg starts first. Counting from the end skips the calls that open made.
  EXPECT_EQ(fake.calls[fake.calls.size() - 2].args["channel"], "input");
  EXPECT_EQ(fake.calls.back().args["channel"], "output");
  // Each temporary stream closes at the end of its statement, so both files have their final size,
  // 0 and 11 bytes, before stopRecording looks at them.
  std::ofstream(near).flush();         // 0 bytes
  std::ofstream(far) << "audio bytes";  // the engine yields no path: the remembered one counts
  auto legs = fw::runSync(media.stopRecording());
  EXPECT_EQ(legs, (std::vector<app::RecordedLeg>{{"far", far}}));
}

TEST_F(CallMediaTest, DisposeWhileRecordingStopsTheRecordersBeforeClosing) {
  FakeEngine fake;
  WebRtcCallMedia media(fake.messenger, options());
  fw::runSync(media.open({}));
  fw::runSync(media.openPeer("u7", {}));
  fw::runSync(media.startRecording());
  // Drops the calls made while opening and recording, so the list below holds only what dispose
  // sends.
  fake.calls.clear();
  fw::runSync(media.dispose());
  // Two recorders for the near and far legs, two connections for the main side and u7, but one
  // stream, because both connections share it.
  EXPECT_EQ(fake.methods(), (std::vector<std::string>{"stopRecorder", "stopRecorder", "closePeerConnection",
                                                      "closePeerConnection", "disposeStream"}));
  EXPECT_TRUE(media.localCandidates().isClosed());
  EXPECT_TRUE(media.connectionStates().isClosed());
  EXPECT_TRUE(media.peerEvents().isClosed());
}

}  // namespace
