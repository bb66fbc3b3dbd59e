// The WebRTC plugin starts GStreamer on its channel's first use, not when it registers:
// every start of the application registers the plugin, and most runs never make a call.
#include <engine/plugin_channels.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <webrtc_plugin.h>

#include "plugins/plugin_harness.h"

namespace {

using nlohmann::json;

TEST(WebrtcPluginStart, GStreamerStartsOnTheFirstCallNotWhenThePluginRegisters) {
  ASSERT_FALSE(gst_is_initialized()) << "nothing in this program may start GStreamer before the plugin";
  PluginHarness harness("WebrtcPlugin", webrtc_plugin_register_with_registrar);
  EXPECT_FALSE(gst_is_initialized()) << "registering the plugin started GStreamer";
  // A call that touches no device: it answers once the engine is there.
  EXPECT_EQ(harness.callForValue(engine::channels::kWebrtc, "setSpeakerphoneOn", {{"on", true}}), json());
  EXPECT_TRUE(gst_is_initialized());
}

}  // namespace
