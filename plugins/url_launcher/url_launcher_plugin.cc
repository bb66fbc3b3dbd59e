#include "url_launcher_plugin.h"

void url_launcher_plugin_register_with_registrar(EnginePluginRegistrar*) {}
