#include "webrtc_plugin.h"

#include <engine/messenger.h>
#include <engine/plugin_channels.h>

// The channel exists so that callers get a clear "not implemented" answer instead of a
// missing plugin; the methods come with the features that use them.
void webrtc_plugin_register_with_registrar(EnginePluginRegistrar* registrar) {
  engine_plugin_registrar_get_messenger(registrar).setMethodHandler(
      engine::channels::kWebrtc, [](const std::string&, const nlohmann::json&, engine::MethodReply reply) {
        reply.notImplemented();
      });
}
