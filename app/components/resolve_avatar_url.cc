#include "components/resolve_avatar_url.h"

#include <glib.h>
#include <nlohmann/json.hpp>
#include <state/state.h>

#include "core/api/api_provider.h"
#include "data/text_form.h"

namespace app {

namespace {

// Scheme, "://", host and the port when the address names one; empty when it does not parse.
std::string originOf(const std::string& address) {
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  std::string origin;
  const char* host = g_uri_get_host(uri);
  if (host && *host) {
    origin = std::string(g_uri_get_scheme(uri)) + "://" + host;
    if (g_uri_get_port(uri) > 0) origin += ":" + std::to_string(g_uri_get_port(uri));
  }
  g_uri_unref(uri);
  return origin;
}

}  // namespace

std::optional<std::string> resolveAvatarUrlAgainst(const std::string& apiBaseUrl, const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string reference = trimmedText(value.get<std::string>());
  if (reference.empty()) return std::nullopt;
  if (reference.rfind("http", 0) == 0) return reference;
  return originOf(apiBaseUrl) + (reference.front() == '/' ? "" : "/") + reference;
}

std::optional<std::string> resolveAvatarUrl(fw::Ref& ref, const nlohmann::json& value) {
  return resolveAvatarUrlAgainst(ref.watch(apiOptionsProvider).baseUrl, value);
}

}  // namespace app
