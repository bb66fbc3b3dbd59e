#pragma once

#include <engine/engine_plugin_registry.h>

// Registers the six desktop plugins with the registry, in their fixed order.
void register_plugins(EnginePluginRegistry* registry);
