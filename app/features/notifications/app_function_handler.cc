/*
 * Answers "run" calls from the platform by posting the named tool's arguments to the assistant and
 * replying with its text or an error code. The constructor installs the channel handler and the
 * destructor removes it. The handler rejects malformed calls at once and starts a coroutine for
 * the others; run reads the session, sends the request, stores a route if the answer holds one,
 * and replies last.
 */
#include "features/notifications/app_function_handler.h"

#include <async/spawn.h>
#include <channels/secret_storage_client.h>
#include <engine/messenger.h>
#include <http/http_body.h>
#include <http/http_request.h>
#include <json/json.h>
#include <json/json_members.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "base/session/session_storage.h"
#include "navigation/bubble/notification_channels.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "appfunctions: ";

// The tool of a call that names one and gives an object of arguments; none otherwise.
std::optional<std::string> toolOf(const fw::Json& call) {
  auto tool = fw::json::optionalNonEmptyString(call, "tool");
  if (!tool || !fw::json::hasObject(call, "args")) return std::nullopt;
  return tool;
}

// Every argument with a value, in the order received.
fw::Json requestBody(const fw::Json& call) {
  // Arguments {"day": 1, "note": null} are sent as {"day": 1} under "args".
  fw::Json kept = fw::Json::object();
  const fw::Json args = fw::json::objectOrEmpty(call, "args");
  for (const auto& [key, value] : args.items())
    if (!value.is_null()) kept[key] = value;
  fw::Json body = fw::Json::object();
  body["args"] = std::move(kept);
  body["door"] = "gemini-app";
  return body;
}

// Yields a route only for an "open_screen" action whose route starts with "/"; other answers leave
// nothing to store.
std::optional<std::string> openScreenRoute(const fw::Json& answer) {
  const fw::Json& action = fw::json::memberOrNull(answer, "action");
  if (fw::json::optionalString(action, "type") != "open_screen") return std::nullopt;
  auto route = fw::json::optionalString(action, "route");
  if (!route || !route->starts_with("/")) return std::nullopt;
  return route;
}

std::string answerText(const fw::Json& answer) {
  return fw::json::optionalNonEmptyString(answer, "text").value_or(AppFunctionHandler::kNoAnswer);
}

}  // namespace

// The name becomes a segment of the request path, so "/", "%", spaces and non-ASCII bytes are
// refused, as are "." and "..", which have a meaning of their own in a path. "plan.create" passes,
// "plan/create" does not.
bool validToolName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

AppFunctionHandler::AppFunctionHandler(engine::Messenger& messenger, fw::BaseOptions apiOptions)
    : messenger_(&messenger) {
  // The handler captures the messenger's address and copies of the rest, never this, so a running
  // call does not reach into the object. The messenger must outlive those calls.
  engine::Messenger* target = &messenger;
  messenger.setMethodHandler(channels::kAppFunctions, [target, apiOptions, cancellable = lifetime_.cancellable()](
                                                          const std::string& method, const nlohmann::json& arguments,
                                                          engine::MethodReply reply) {
    if (method != "run") return reply.error("not_implemented", "");
    fw::Json call(arguments);
    const auto tool = toolOf(call);
    if (!tool || !validToolName(*tool)) return reply.error("invalid_request", kInvalidMessage);
    // The reply goes along into the coroutine because the answer comes after this handler has
    // returned.
    fw::spawn(run(target, apiOptions, std::move(call), reply, cancellable), "appfunctions: ");
  });
}

AppFunctionHandler::~AppFunctionHandler() { messenger_->setMethodHandler(channels::kAppFunctions, nullptr); }

fw::Task<void> AppFunctionHandler::run(engine::Messenger* messenger, fw::BaseOptions apiOptions, fw::Json call,
                                       engine::MethodReply reply, fw::Cancellable cancellable) {
  SessionStorage storage{fw::SecretStorageClient(*messenger)};
  std::optional<std::string> token;
  try {
    auto reading = storage.readAccess();
    token = co_await std::move(reading);
  } catch (const engine::ChannelError& e) {
    // A channel error is passed on as it came; the broader clause below gives other exceptions a
    // code of their own.
    reply.error(e);
    co_return;
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the session could not be read: ") + e.what());
    reply.error("secret_store_unavailable", e.what());
    co_return;
  }
  // The token is tested only for presence, to end a signed-out call before the network is used;
  // KavriApi gets the storage, not this token.
  if (!token || token->empty()) {
    reply.error("sign_in_required", kSignInMessage);
    co_return;
  }
  try {
    KavriApi api(storage, apiOptions);
    // Relies on the handler having checked the tool name before it started this coroutine.
    const std::string path = requestPath("/assistant/tools/", fw::json::text(call, "tool"));
    auto asking = api.client().fetch(
        fw::HttpRequest::post(path, fw::HttpBody::json(requestBody(call))).withCancellable(std::move(cancellable)));
    const fw::HttpResponse response = co_await std::move(asking);
    fw::Json answer = response.json();
    // An answer that is not an object counts as an empty one, so the caller gets kNoAnswer instead
    // of an error.
    if (!answer.is_object()) answer = fw::Json::object();
    // Saved before the reply, so the route is in storage when the caller hears of success; if
    // saving throws, the caller gets an error instead.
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
    // The error reply below is sent whatever the exception was, so the platform is not left
    // waiting.
    logUnlessCancelled(kLogPrefix, "the assistant did not answer", std::current_exception());
    reply.error("assistant_unavailable", kUnavailableMessage);
  }
}

// The caller owns the handler and must keep it: destroying it takes the channel handler away.
std::unique_ptr<AppFunctionHandler> appFunctionMain(engine::Messenger& messenger) {
  return std::make_unique<AppFunctionHandler>(messenger, KavriApi::defaultOptions(KavriApi::buildApiBaseUrl()));
}

}  // namespace app
