// Call media over the real WebRTC plugin: peers in one process, each with its own plugin
// on a test tone and a fake output, ICE held to 127.0.0.1, the test relaying descriptions
// and candidates. A program of its own, so that GStreamer's threads meet no other test's.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <engine/messenger.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/calls/voip_call_notifier.h"
#include "data/calls/webrtc_call_media.h"
#include "ice_confinement.h"
#include "webrtc_engine.h"

namespace {

using app::WebRtcCallMedia;
using namespace std::chrono_literals;

struct Side {
  engine::Messenger messenger;
  std::unique_ptr<WebRtcCallMedia> media;
  std::vector<std::string> states;
  std::vector<app::PeerMediaEvent> peerEvents;
  std::vector<fw::Subscription> subs;

  Side(int frequency, const std::string& dir) {
    webrtc_plugin::WebrtcSettings settings;
    settings.source = "audiotestsrc is-live=true volume=0.5 freq=" + std::to_string(frequency);
    settings.sink = "fakesink sync=true";
    settings.localAddresses = {"127.0.0.1"};
    webrtc_plugin::registerWebrtcHandlers(messenger, settings);
    media = std::make_unique<WebRtcCallMedia>(messenger, WebRtcCallMedia::Options{dir, nullptr});
    subs.push_back(media->connectionStates().listen([this](const std::string& s) { states.push_back(s); }));
    subs.push_back(media->peerEvents().listen([this](const app::PeerMediaEvent& e) { peerEvents.push_back(e); }));
  }
  bool connected() const { return std::find(states.begin(), states.end(), "connected") != states.end(); }
  bool extraConnected(const std::string& key) const {
    for (const auto& e : peerEvents)
      if (e.peerId == key && e.state == "connected") return true;
    return false;
  }
};

// The peak level in dB of each tenth of a second of a recorded file, decoded with level.
std::vector<double> peaksOf(const std::string& path) {
  std::string description = "filesrc location=\"" + path +
                            "\" ! decodebin ! audioconvert ! level interval=100000000 post-messages=true ! fakesink";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) g_error_free(error);
  std::vector<double> peaks;
  if (!pipeline) return peaks;
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  for (;;) {
    GstMessage* m = gst_bus_timed_pop_filtered(
        bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_ELEMENT | GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!m) break;
    bool done = GST_MESSAGE_TYPE(m) != GST_MESSAGE_ELEMENT;
    if (!done) {
      const GstStructure* s = gst_message_get_structure(m);
      if (gst_structure_has_name(s, "level")) {
        const GValue* list = gst_structure_get_value(s, "peak");
        GValueArray* array = static_cast<GValueArray*>(g_value_get_boxed(list));
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        if (array && array->n_values > 0) peaks.push_back(g_value_get_double(g_value_array_get_nth(array, 0)));
        G_GNUC_END_IGNORE_DEPRECATIONS
      }
    }
    gst_message_unref(m);
    if (done) break;
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  return peaks;
}

double secondsOf(const std::string& path) {
  GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, nullptr);
  char* uri = gst_filename_to_uri(path.c_str(), nullptr);
  GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, nullptr);
  g_free(uri);
  double seconds = 0;
  if (info) {
    seconds = static_cast<double>(gst_discoverer_info_get_duration(info)) / GST_SECOND;
    g_object_unref(info);
  }
  g_object_unref(discoverer);
  return seconds;
}

// Loud (the tone) in some tenth, then only silence for at least `silentTenths` in a row later.
bool loudThenSilent(const std::vector<double>& peaks, int silentTenths) {
  int firstLoud = -1;
  for (int i = 0; i < static_cast<int>(peaks.size()); ++i)
    if (peaks[i] > -20) {
      firstLoud = i;
      break;
    }
  if (firstLoud < 0) return false;
  int run = 0;
  for (int i = firstLoud; i < static_cast<int>(peaks.size()); ++i) {
    run = peaks[i] < -60 ? run + 1 : 0;
    if (run >= silentTenths) return true;
  }
  return false;
}

bool anyLoud(const std::vector<double>& peaks) {
  for (double p : peaks)
    if (p > -20) return true;
  return false;
}

// Waits on the main loop for at most `span`, letting audio flow meanwhile.
void letAudioFlow(std::chrono::milliseconds span) {
  fw::runLoopUntil([] { return false; }, span);
}

class CallMediaLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    dir_ = std::filesystem::temp_directory_path() / ("call_media_" + std::to_string(g_get_monotonic_time()));
    std::filesystem::create_directory(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// A (the main connection to B and an extra one to C) and B and C each with a tone of its
// own: every connection connects, everyone hears A until A mutes, and the legs are files.
TEST_F(CallMediaLoopbackTest, AMainAndAnExtraConnectionCarryAudioAndMuteSilencesIt) {
  Side a(440, (dir_ / "a").string()), b(660, (dir_ / "b").string()), c(880, (dir_ / "c").string());
  for (auto* d : {"a", "b", "c"}) std::filesystem::create_directory(dir_ / d);

  fw::runSync(a.media->open({}));
  fw::runSync(b.media->open({}));
  fw::runSync(c.media->open({}));
  fw::runSync(a.media->openPeer("c", {}));

  // The relays: A's main candidates to B's main, and back; A's extra "c" to C's main.
  a.subs.push_back(a.media->localCandidates().listen(
      [&](const fw::Json& cand) { fw::spawn(b.media->acceptCandidate(cand), "test: "); }));
  b.subs.push_back(b.media->localCandidates().listen(
      [&](const fw::Json& cand) { fw::spawn(a.media->acceptCandidate(cand), "test: "); }));
  a.subs.push_back(a.media->peerEvents().listen([&](const app::PeerMediaEvent& e) {
    if (e.candidate) fw::spawn(c.media->acceptCandidate(*e.candidate), "test: ");
  }));
  c.subs.push_back(c.media->localCandidates().listen(
      [&](const fw::Json& cand) { fw::spawn(a.media->acceptCandidateFor("c", cand), "test: "); }));

  fw::Json offer = fw::runSync(a.media->makeOffer());
  EXPECT_EQ(offer.value("type", ""), "offer");
  fw::runSync(b.media->acceptDescription(offer));
  fw::Json answer = fw::runSync(b.media->makeAnswer());
  EXPECT_EQ(answer.value("type", ""), "answer");
  fw::runSync(a.media->acceptDescription(answer));

  fw::Json offerC = fw::runSync(a.media->makeOfferFor("c"));
  fw::runSync(c.media->acceptDescription(offerC));
  fw::runSync(a.media->acceptDescriptionFor("c", fw::runSync(c.media->makeAnswer())));

  ASSERT_TRUE(
      fw::runLoopUntil([&] { return a.connected() && b.connected() && c.connected() && a.extraConnected("c"); }, 30s))
      << "a main " << a.connected() << ", b " << b.connected() << ", c " << c.connected();

  fw::runSync(a.media->startRecording());
  fw::runSync(b.media->startRecording());
  fw::runSync(c.media->startRecording());
  letAudioFlow(1500ms);
  fw::runSync(a.media->setMuted(true));
  letAudioFlow(1500ms);
  auto legsA = fw::runSync(a.media->stopRecording(), 20s);
  auto legsB = fw::runSync(b.media->stopRecording(), 20s);
  auto legsC = fw::runSync(c.media->stopRecording(), 20s);

  ASSERT_EQ(legsB.size(), 2u);
  EXPECT_EQ(legsB[0].side, "near");
  EXPECT_EQ(legsB[1].side, "far");
  // Both legs of one side carry the same start time in their names.
  auto stamp = [](const std::string& path, const char* prefix) {
    std::string name = std::filesystem::path(path).filename().string();
    return name.substr(std::string(prefix).size());
  };
  EXPECT_EQ(stamp(legsB[0].path, "call_near_"), stamp(legsB[1].path, "call_far_"));
  EXPECT_EQ(std::filesystem::path(legsB[1].path).extension(), ".m4a");

  for (const auto* legs : {&legsA, &legsB, &legsC}) {
    ASSERT_EQ(legs->size(), 2u);
    for (const auto& leg : *legs) {
      EXPECT_GT(std::filesystem::file_size(leg.path), 0u) << leg.path;
      EXPECT_GT(secondsOf(leg.path), 1.0) << leg.path;
    }
  }
  // B and C heard A's tone, then silence while A was muted; A heard both of them.
  EXPECT_TRUE(loudThenSilent(peaksOf(legsB[1].path), 5)) << "B's far leg";
  EXPECT_TRUE(loudThenSilent(peaksOf(legsC[1].path), 5)) << "C's far leg";
  EXPECT_TRUE(anyLoud(peaksOf(legsA[1].path))) << "A's far leg";
  // A's own microphone leg went silent when A muted.
  EXPECT_TRUE(loudThenSilent(peaksOf(legsA[0].path), 5)) << "A's near leg";

  fw::runSync(a.media->dispose());
  fw::runSync(b.media->dispose());
  fw::runSync(c.media->dispose());
  ASSERT_TRUE(fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; }));
}

// The legs are made only where nothing is: a link planted at the far leg's name leaves the
// near leg alone, one at the near leg's name fails the recording, and nothing is written
// through either link.
TEST_F(CallMediaLoopbackTest, ALinkPlantedAtALegsNameIsNeverWrittenThrough) {
  engine::Messenger messenger;
  webrtc_plugin::WebrtcSettings settings;
  settings.source = "audiotestsrc is-live=true";
  settings.sink = "fakesink";
  webrtc_plugin::registerWebrtcHandlers(messenger, settings);
  const std::filesystem::path target = dir_ / "elsewhere";
  std::int64_t now = 1700000000000;
  WebRtcCallMedia media(messenger, {dir_.string(), [&] { return now; }});
  fw::runSync(media.open({}));

  std::filesystem::create_symlink(target, dir_ / "call_far_1700000000000.m4a");
  fw::runSync(media.startRecording());
  EXPECT_TRUE(media.farPath().empty());
  letAudioFlow(300ms);
  auto legs = fw::runSync(media.stopRecording(), 20s);
  ASSERT_EQ(legs.size(), 1u);
  EXPECT_EQ(legs[0].side, "near");
  EXPECT_EQ(legs[0].path, (dir_ / "call_near_1700000000000.m4a").string());
  EXPECT_GT(secondsOf(legs[0].path), 0.1);

  now = 1700000005000;
  std::filesystem::create_symlink(target, dir_ / "call_near_1700000005000.m4a");
  EXPECT_THROW(fw::runSync(media.startRecording()), std::exception);
  EXPECT_TRUE(fw::runSync(media.stopRecording()).empty());
  EXPECT_FALSE(std::filesystem::exists(target));
  fw::runSync(media.dispose());
}

TEST_F(CallMediaLoopbackTest, ACaptureSourceThatCannotStartFailsOpen) {
  engine::Messenger messenger;
  webrtc_plugin::WebrtcSettings settings;
  settings.source = "filesrc location=" + (dir_ / "no-such-device").string() + " ! decodebin";
  settings.sink = "fakesink";
  webrtc_plugin::registerWebrtcHandlers(messenger, settings);
  WebRtcCallMedia media(messenger, {dir_.string(), nullptr});
  try {
    fw::runSync(media.open({}));
    FAIL() << "open went through without a microphone";
  } catch (const engine::ChannelError& e) {
    EXPECT_EQ(e.code(), "mic_failed");
  }
  fw::runSync(media.dispose());
}

TEST_F(CallMediaLoopbackTest, TheMicrophoneIsCheckedBeforeACall) {
  const struct {
    std::string source;
    bool available;
  } cases[] = {
      {"audiotestsrc is-live=true", true},
      {"filesrc location=" + (dir_ / "no-such-device").string() + " ! decodebin", false},
      {"no_such_capture_element", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    engine::Messenger messenger;
    webrtc_plugin::WebrtcSettings settings;
    settings.source = c.source;
    settings.sink = "fakesink";
    webrtc_plugin::registerWebrtcHandlers(messenger, settings);
    EXPECT_EQ(fw::runSync(app::microphoneStarts(&messenger)), c.available);
  }
}

TEST(WebrtcPluginTest, TheElementsThatCallsNeedAreInstalled) {
  EXPECT_EQ(webrtc_plugin::missingWebrtcElement(), std::nullopt);
}

// A call confined to given addresses asks no router for a port mapping: that would add an
// address outside them, and two calls of one machine would fight over the discovery's port.
TEST(IceConfinement, AConfinedAgentAsksNoRouterForAPort) {
  gst_init(nullptr, nullptr);
  GstElement* webrtc = gst_element_factory_make("webrtcbin", nullptr);
  ASSERT_NE(webrtc, nullptr);
  gst_object_ref_sink(webrtc);
  webrtc_plugin::confineIce(webrtc, {"127.0.0.1"});
  GstObject* ice = nullptr;
  g_object_get(webrtc, "ice-agent", &ice, nullptr);
  ASSERT_NE(ice, nullptr);
  GObject* agent = nullptr;
  g_object_get(ice, "agent", &agent, nullptr);
  ASSERT_NE(agent, nullptr);
  gboolean upnp = TRUE;
  g_object_get(agent, "upnp", &upnp, nullptr);
  EXPECT_FALSE(upnp);
  g_object_unref(agent);
  gst_object_unref(ice);
  gst_object_unref(webrtc);
}

}  // namespace
