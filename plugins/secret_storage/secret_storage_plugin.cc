#include "secret_storage_plugin.h"

void secret_storage_plugin_register_with_registrar(EnginePluginRegistrar*) {}
