/*
 * Defines the register function that register_plugins calls; its body is empty.
 */
#include "file_chooser_plugin.h"

void file_chooser_plugin_register_with_registrar(EnginePluginRegistrar*) {}
