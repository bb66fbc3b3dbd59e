/*
 * Answers two methods on the URL launcher channel: one reports whether an address could be opened,
 * the other opens it. Both read the address through the same argument check and accept it only if
 * a scheme can be taken from it. Bad arguments are thrown as a ChannelError and turned into an
 * error reply in one place, while the outcome of a launch arrives later in a callback that owns a
 * copy of the reply.
 */
#include "url_launcher_plugin.h"

#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <gio/gio.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

// Opens addresses with the desktop's default handler of their scheme, through GIO's own
// launching: the address is handed to the handler as one argument, never to a shell.

namespace {

using nlohmann::json;

constexpr const char* kBadArgumentsCode = "bad-arguments";
constexpr const char* kLaunchFailedCode = "launch-failed";

std::string urlArgument(const json& arguments) {
  if (!arguments.is_object()) throw engine::ChannelError(kBadArgumentsCode, "the arguments must be an object");
  auto it = arguments.find("url");
  if (it == arguments.end() || !it->is_string())
    throw engine::ChannelError(kBadArgumentsCode, "\"url\" must be a string");
  return it->get<std::string>();
}

// The scheme of a whole, well-formed absolute address; empty for anything else, including
// text with an embedded NUL that the C calls would silently cut short.
std::string schemeOf(const std::string& url) {
  if (url.find('\0') != std::string::npos) return {};
  if (!g_utf8_validate(url.data(), static_cast<gssize>(url.size()), nullptr)) return {};
  if (!g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, nullptr)) return {};
  gchar* scheme = g_uri_parse_scheme(url.c_str());
  std::string out = scheme ? scheme : "";
  g_free(scheme);
  return out;
}

bool hasHandler(const std::string& scheme) {
  GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
  if (!handler) return false;
  // The lookup returns a reference of our own, and only its existence matters here.
  g_object_unref(handler);
  return true;
}

void canLaunch(const json& arguments, const engine::MethodReply& reply) {
  const std::string scheme = schemeOf(urlArgument(arguments));
  // The emptiness test comes first, so GIO is asked for a handler only with a real scheme; a
  // malformed address answers false, not an error.
  reply.success(!scheme.empty() && hasHandler(scheme));
}

void onLaunched(GObject*, GAsyncResult* result, gpointer data) {
  // Takes back the reply that launch allocated, so it is freed on both the success and the failure
  // path.
  std::unique_ptr<engine::MethodReply> reply(static_cast<engine::MethodReply*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) return reply->success(true);
  reply->error(kLaunchFailedCode, error && error->message ? error->message : "the address could not be opened");
  if (error) g_error_free(error);
}

void launch(const json& arguments, const engine::MethodReply& reply) {
  const std::string url = urlArgument(arguments);
  // Unlike in canLaunch, an address without a scheme is an error here: "example" yields an empty
  // scheme and nothing is launched.
  if (schemeOf(url).empty()) return reply.error(kLaunchFailedCode, "not a valid address with a scheme");
  g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, onLaunched, new engine::MethodReply(reply));
}

void handle(const std::string& method, const json& arguments, const engine::MethodReply& reply) {
  try {
    if (method == "canLaunch") return canLaunch(arguments, reply);
    if (method == "launch") return launch(arguments, reply);
    reply.notImplemented();
  } catch (const engine::ChannelError& e) {
    reply.error(e);
  }
}

}  // namespace

void url_launcher_plugin_register_with_registrar(EnginePluginRegistrar* registrar) {
  engine_plugin_registrar_get_messenger(registrar).setMethodHandler(
      engine::channels::kUrlLauncher, [](const std::string& method, const json& arguments, engine::MethodReply reply) {
        handle(method, arguments, reply);
      });
}
