#include "base/api/api_addresses.h"

#include <glib.h>

#include <stdexcept>
#include <utility>

namespace app {

namespace {

constexpr const char* kApiPath = "/api/v1";

// The path of an address after its host and port; empty when it has none or does not parse.
std::string pathOf(const std::string& address) {
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  std::string path = g_uri_get_path(uri);
  g_uri_unref(uri);
  return path;
}

// The same address over the WebSocket scheme of its HTTP scheme; other schemes stay.
std::string webSocketOf(const std::string& address) {
  if (address.starts_with("https://")) return "wss://" + address.substr(8);
  if (address.starts_with("http://")) return "ws://" + address.substr(7);
  return address;
}

}  // namespace

ApiAddresses::ApiAddresses(std::string serverAddress) {
  while (!serverAddress.empty() && serverAddress.back() == '/') serverAddress.pop_back();
  if (serverAddress.empty()) throw std::invalid_argument("the API base address is not set");
  // The REST prefix is added here: an address that already carries a path would send every
  // request under it twice ("/api/v1/api/v1/...").
  if (const std::string path = pathOf(serverAddress); !path.empty())
    throw std::invalid_argument("the API base address " + serverAddress + " carries the path " + path +
                                ": give the scheme, host and port only, " + kApiPath + " is added to it");
  apiBase_ = serverAddress + kApiPath;
  origin_ = originOf(serverAddress);
  webSocketBase_ = webSocketOf(apiBase_);
}

std::string ApiAddresses::originOf(const std::string& address) {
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

}  // namespace app
