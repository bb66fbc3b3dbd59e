#include "features/notifications/app_function_handler.h"

#include <async/spawn.h>
#include <channels/secret_storage_client.h>
#include <engine/messenger.h>
#include <http/http_body.h>
#include <http/http_request.h>
#include <http/url_encoding.h>
#include <json/json.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/kavri_api.h"
#include "base/session/session_storage.h"
#include "features/notifications/notification_channels.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "appfunctions: ";

bool validRequest(const nlohmann::json& arguments) {
  if (!arguments.is_object()) return false;
  const auto tool = arguments.find("tool");
  const auto args = arguments.find("args");
  return tool != arguments.end() && tool->is_string() && !tool->get<std::string>().empty() && args != arguments.end() &&
         args->is_object();
}

// Every entry with a value, in the order received.
fw::Json requestBody(const nlohmann::json& args) {
  fw::Json kept = fw::Json::object();
  for (const auto& [key, value] : args.items())
    if (!value.is_null()) kept[key] = fw::Json(value);
  fw::Json body = fw::Json::object();
  body["args"] = std::move(kept);
  body["door"] = "gemini-app";
  return body;
}

std::optional<std::string> openScreenRoute(const fw::Json& answer) {
  const auto action = answer.find("action");
  if (action == answer.end() || !action->is_object()) return std::nullopt;
  const auto type = action->find("type");
  const auto route = action->find("route");
  if (type == action->end() || !type->is_string() || type->get<std::string>() != "open_screen") return std::nullopt;
  if (route == action->end() || !route->is_string() || !route->get<std::string>().starts_with("/")) return std::nullopt;
  return route->get<std::string>();
}

std::string answerText(const fw::Json& answer) {
  const auto text = answer.find("text");
  if (text != answer.end() && text->is_string() && !text->get<std::string>().empty()) return text->get<std::string>();
  return AppFunctionHandler::kNoAnswer;
}

}  // namespace

bool validToolName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

AppFunctionHandler::AppFunctionHandler(engine::Messenger& messenger, fw::BaseOptions apiOptions)
    : messenger_(&messenger) {
  engine::Messenger* target = &messenger;
  messenger.setMethodHandler(channels::kAppFunctions, [target, apiOptions, cancellable = lifetime_.cancellable()](
                                                          const std::string& method, const nlohmann::json& arguments,
                                                          engine::MethodReply reply) {
    if (method != "run") return reply.error("not_implemented", "");
    if (!validRequest(arguments) || !validToolName(arguments["tool"].get<std::string>()))
      return reply.error("invalid_request", kInvalidMessage);
    fw::spawn(run(target, apiOptions, arguments, reply, cancellable), "appfunctions: ");
  });
}

AppFunctionHandler::~AppFunctionHandler() { messenger_->setMethodHandler(channels::kAppFunctions, nullptr); }

fw::Task<void> AppFunctionHandler::run(engine::Messenger* messenger, fw::BaseOptions apiOptions,
                                       nlohmann::json arguments, engine::MethodReply reply,
                                       fw::Cancellable cancellable) {
  SessionStorage storage{fw::SecretStorageClient(*messenger)};
  std::optional<std::string> token;
  try {
    auto reading = storage.readAccess();
    token = co_await std::move(reading);
  } catch (const engine::ChannelError& e) {
    reply.error(e);
    co_return;
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the session could not be read: ") + e.what());
    reply.error("secret_store_unavailable", e.what());
    co_return;
  }
  if (!token || token->empty()) {
    reply.error("sign_in_required", kSignInMessage);
    co_return;
  }
  try {
    KavriApi api(storage, apiOptions);
    const std::string path = "/assistant/tools/" + fw::pathSegment(arguments["tool"].get<std::string>());
    auto asking = api.client().fetch(fw::HttpRequest::post(path, fw::HttpBody::json(requestBody(arguments["args"])))
                                         .withCancellable(std::move(cancellable)));
    const fw::HttpResponse response = co_await std::move(asking);
    fw::Json answer = response.json();
    if (!answer.is_object()) answer = fw::Json::object();
    if (auto route = openScreenRoute(answer)) {
      auto saving = storage.saveAssistantRoute(*route);
      co_await std::move(saving);
    }
    nlohmann::json result = nlohmann::json::object();
    result["text"] = answerText(answer);
    reply.success(std::move(result));
  } catch (const engine::ChannelError& e) {
    reply.error(e);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the assistant did not answer", std::current_exception());
    reply.error("assistant_unavailable", kUnavailableMessage);
  }
}

std::unique_ptr<AppFunctionHandler> appFunctionMain(engine::Messenger& messenger) {
  return std::make_unique<AppFunctionHandler>(messenger, KavriApi::defaultOptions(KavriApi::buildApiBaseUrl()));
}

}  // namespace app
