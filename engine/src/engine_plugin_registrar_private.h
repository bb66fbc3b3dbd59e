#pragma once

#include <engine/engine_plugin_registrar.h>

#include <memory>

EnginePluginRegistrar* engine_plugin_registrar_new(const char* name, GtkWidget* view,
                                                   std::shared_ptr<engine::Messenger> messenger);
