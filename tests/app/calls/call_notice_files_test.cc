// The recording notices as the bundle holds them: each one decodes, with GStreamer's
// discoverer, to a few seconds of audio. A program of its own, so that GStreamer's threads
// meet no other test's.
#include <async/run_sync.h>
#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/data/manual_clock.h"
#include "data/calls/call_notice.h"

TEST(CallNoticeTest, TheBundledNoticesAreAFewSecondsOfSpeech) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, nullptr);
  ASSERT_TRUE(discoverer);
  for (const char* lang : {"fr", "ar", "en"}) {
    const std::string path = std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/" + app::callNoticeAsset(lang);
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    char* uri = gst_filename_to_uri(path.c_str(), nullptr);
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, nullptr);
    g_free(uri);
    ASSERT_TRUE(info) << path;
    const double seconds = static_cast<double>(gst_discoverer_info_get_duration(info)) / GST_SECOND;
    GList* audio = gst_discoverer_info_get_audio_streams(info);
    EXPECT_TRUE(audio) << path << " has an audio stream";
    gst_discoverer_stream_info_list_free(audio);
    EXPECT_GT(seconds, 1.5) << path;
    EXPECT_LT(seconds, 10.0) << path;
    g_object_unref(info);
  }
  g_object_unref(discoverer);
}

// The player over GStreamer's playbin plays a bundled notice to its end. The deadline's
// clock never moves, so only the end of the notice (or a failure of the output) ends it.
TEST(CallNoticeTest, PlaybinPlaysABundledNoticeThrough) {
  sync_testing::ManualClock clock;
  app::AssetCallNoticePlayer::Options options;
  options.dataDir = TOLBRENN_TEST_BUNDLE_DATA;
  options.timers = clock.timers();
  app::AssetCallNoticePlayer player(std::move(options));
  fw::runSync(player.play("en"), std::chrono::seconds(30));
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(clock.pendingCount(), 0u) << "the deadline went with the notice";
}
