#pragma once

#include <glib-object.h>
#include <gtk/gtk.h>

#ifdef __cplusplus
namespace engine {
class Messenger;
}
#endif

// What a plugin library exports: its registration function, and nothing else (plugins are
// compiled with hidden visibility).
#define ENGINE_PLUGIN_EXPORT __attribute__((visibility("default")))

G_BEGIN_DECLS

// Handed to a plugin when it registers: where it finds the messenger and the view.
G_DECLARE_FINAL_TYPE(EnginePluginRegistrar, engine_plugin_registrar, ENGINE, PLUGIN_REGISTRAR, GObject)

const char* engine_plugin_registrar_get_name(EnginePluginRegistrar* self);
GtkWidget* engine_plugin_registrar_get_view(EnginePluginRegistrar* self);

G_END_DECLS

#ifdef __cplusplus
engine::Messenger& engine_plugin_registrar_get_messenger(EnginePluginRegistrar* self);
#endif
