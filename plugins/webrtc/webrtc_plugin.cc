/*
 * Hands the registrar's messenger and the settings read from the environment to the WebRTC channel
 * handlers at registration.
 */
#include "webrtc_plugin.h"

#include <engine/plugin_channels.h>

#include "webrtc_engine.h"

void webrtc_plugin_register_with_registrar(EnginePluginRegistrar* registrar) {
  webrtc_plugin::registerWebrtcHandlers(engine_plugin_registrar_get_messenger(registrar),
                                        webrtc_plugin::WebrtcSettings::fromEnvironment());
}
