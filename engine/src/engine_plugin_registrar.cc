#include "engine_plugin_registrar_private.h"

#include <engine/messenger.h>

struct _EnginePluginRegistrar {
  GObject parent_instance;
  char* name;
  GtkWidget* view;  // weak: plugins may keep their registrar longer than the view lives
  std::shared_ptr<engine::Messenger>* messenger;
};

G_DEFINE_TYPE(EnginePluginRegistrar, engine_plugin_registrar, G_TYPE_OBJECT)

static void engine_plugin_registrar_dispose(GObject* object) {
  EnginePluginRegistrar* self = ENGINE_PLUGIN_REGISTRAR(object);
  if (self->view) {
    g_object_remove_weak_pointer(G_OBJECT(self->view), reinterpret_cast<gpointer*>(&self->view));
    self->view = nullptr;
  }
  G_OBJECT_CLASS(engine_plugin_registrar_parent_class)->dispose(object);
}

static void engine_plugin_registrar_finalize(GObject* object) {
  EnginePluginRegistrar* self = ENGINE_PLUGIN_REGISTRAR(object);
  g_free(self->name);
  delete self->messenger;
  G_OBJECT_CLASS(engine_plugin_registrar_parent_class)->finalize(object);
}

static void engine_plugin_registrar_class_init(EnginePluginRegistrarClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = engine_plugin_registrar_dispose;
  G_OBJECT_CLASS(klass)->finalize = engine_plugin_registrar_finalize;
}

static void engine_plugin_registrar_init(EnginePluginRegistrar*) {}

EnginePluginRegistrar* engine_plugin_registrar_new(const char* name, GtkWidget* view,
                                                   std::shared_ptr<engine::Messenger> messenger) {
  auto* self = ENGINE_PLUGIN_REGISTRAR(g_object_new(engine_plugin_registrar_get_type(), nullptr));
  self->name = g_strdup(name);
  self->view = view;
  if (view) g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&self->view));
  self->messenger = new std::shared_ptr<engine::Messenger>(std::move(messenger));
  return self;
}

const char* engine_plugin_registrar_get_name(EnginePluginRegistrar* self) { return self->name; }

GtkWidget* engine_plugin_registrar_get_view(EnginePluginRegistrar* self) { return self->view; }

engine::Messenger& engine_plugin_registrar_get_messenger(EnginePluginRegistrar* self) { return **self->messenger; }
