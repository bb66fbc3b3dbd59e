/*
 * Declares the printing plugin's registration function, with C linkage under C++.
 */
#pragma once

#include <engine/engine_plugin_registrar.h>

G_BEGIN_DECLS

ENGINE_PLUGIN_EXPORT void printing_plugin_register_with_registrar(EnginePluginRegistrar* registrar);

G_END_DECLS
