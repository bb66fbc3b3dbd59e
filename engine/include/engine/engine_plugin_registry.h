/*
 * Declares the GObject interface that finds a plugin's registrar by name, implemented through one
 * function pointer.
 */
#pragma once

#include <engine/engine_plugin_registrar.h>
#include <glib-object.h>

G_BEGIN_DECLS

G_DECLARE_INTERFACE(EnginePluginRegistry, engine_plugin_registry, ENGINE, PLUGIN_REGISTRY, GObject)

struct _EnginePluginRegistryInterface {
  // Must stay first, since GObject handles every interface struct through a pointer to its leading
  // GTypeInterface.
  GTypeInterface g_iface;
  EnginePluginRegistrar* (*get_registrar_for_plugin)(EnginePluginRegistry* registry, const char* name);
};

// A new reference to the registrar for the plugin called `name`.
EnginePluginRegistrar* engine_plugin_registry_get_registrar_for_plugin(EnginePluginRegistry* registry,
                                                                       const char* name);

G_END_DECLS
