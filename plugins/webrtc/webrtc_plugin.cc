#include "webrtc_plugin.h"

#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <glib.h>

#include "webrtc_engine.h"

// Calls need four GStreamer elements; without one of them every call on the channel is
// refused with its name, which the log shows once at start.
void webrtc_plugin_register_with_registrar(EnginePluginRegistrar* registrar) {
  engine::Messenger& messenger = engine_plugin_registrar_get_messenger(registrar);
  if (auto missing = webrtc_plugin::missingWebrtcElement()) {
    g_warning("webrtc: the GStreamer element %s is not installed; calls have no audio", missing->c_str());
    std::string message = "the GStreamer element " + *missing + " is not installed";
    messenger.setMethodHandler(engine::channels::kWebrtc,
                               [message](const std::string&, const nlohmann::json&, engine::MethodReply reply) {
                                 reply.error("webrtc_unavailable", message);
                               });
    return;
  }
  webrtc_plugin::registerWebrtcHandlers(messenger, webrtc_plugin::WebrtcSettings::fromEnvironment());
}
