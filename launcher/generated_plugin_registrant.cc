/*
 * Asks the registry for one registrar per plugin, by the plugin's name, and passes it to that
 * plugin's own register function. my_application_activate calls this once the engine view is
 * realized, with the view itself as the registry. Each g_autoptr gives up its registrar when the
 * function returns.
 */
#include "generated_plugin_registrant.h"

#include <audio_recorder_plugin.h>
#include <file_chooser_plugin.h>
#include <printing_plugin.h>
#include <secret_storage_plugin.h>
#include <url_launcher_plugin.h>
#include <webrtc_plugin.h>

void register_plugins(EnginePluginRegistry* registry) {
  // Every registrar is held until all six are registered, then released last first.
  g_autoptr(EnginePluginRegistrar) file_chooser_registrar =
      engine_plugin_registry_get_registrar_for_plugin(registry, "FileChooserPlugin");
  file_chooser_plugin_register_with_registrar(file_chooser_registrar);
  g_autoptr(EnginePluginRegistrar) secret_storage_registrar =
      engine_plugin_registry_get_registrar_for_plugin(registry, "SecretStoragePlugin");
  // The name in the lookup and the register function must belong to the same plugin: all
  // registrars share one type, so the compiler accepts a mixed-up pair.
  secret_storage_plugin_register_with_registrar(secret_storage_registrar);
  g_autoptr(EnginePluginRegistrar) webrtc_registrar =
      engine_plugin_registry_get_registrar_for_plugin(registry, "WebrtcPlugin");
  webrtc_plugin_register_with_registrar(webrtc_registrar);
  g_autoptr(EnginePluginRegistrar) printing_registrar =
      engine_plugin_registry_get_registrar_for_plugin(registry, "PrintingPlugin");
  printing_plugin_register_with_registrar(printing_registrar);
  g_autoptr(EnginePluginRegistrar) audio_recorder_registrar =
      engine_plugin_registry_get_registrar_for_plugin(registry, "AudioRecorderPlugin");
  audio_recorder_plugin_register_with_registrar(audio_recorder_registrar);
  g_autoptr(EnginePluginRegistrar) url_launcher_registrar =
      engine_plugin_registry_get_registrar_for_plugin(registry, "UrlLauncherPlugin");
  url_launcher_plugin_register_with_registrar(url_launcher_registrar);
}
