/*
 * Binds the printing channel to one handler built for the registrar's view; the callback's shared
 * pointer keeps that handler alive for as long as the messenger holds the callback.
 */
#include "printing_plugin.h"

#include <engine/messenger.h>
#include <engine/plugin_channels.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "printing_handler.h"

void printing_plugin_register_with_registrar(EnginePluginRegistrar* registrar) {
  auto handler = std::make_shared<PrintingHandler>(engine_plugin_registrar_get_view(registrar));
  engine_plugin_registrar_get_messenger(registrar).setMethodHandler(
      engine::channels::kPrinting,
      [handler](const std::string& method, const nlohmann::json& arguments, engine::MethodReply reply) {
        handler->handle(method, arguments, reply);
      });
}
