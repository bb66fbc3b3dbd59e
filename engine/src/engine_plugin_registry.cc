#include <engine/engine_plugin_registry.h>

G_DEFINE_INTERFACE(EnginePluginRegistry, engine_plugin_registry, G_TYPE_OBJECT)

static void engine_plugin_registry_default_init(EnginePluginRegistryInterface*) {}

EnginePluginRegistrar* engine_plugin_registry_get_registrar_for_plugin(EnginePluginRegistry* registry,
                                                                       const char* name) {
  g_return_val_if_fail(ENGINE_IS_PLUGIN_REGISTRY(registry), nullptr);
  return ENGINE_PLUGIN_REGISTRY_GET_IFACE(registry)->get_registrar_for_plugin(registry, name);
}
