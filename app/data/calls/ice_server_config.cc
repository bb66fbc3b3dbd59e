/*
 * Turns the server's list of ICE servers into typed entries and those entries back into JSON for
 * the WebRTC engine.
 */
#include "data/calls/ice_server_config.h"

#include <json/json_members.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

std::vector<std::string> urlsOf(const fw::Json& entry) {
  std::vector<std::string> urls;
  const fw::Json& value = fw::json::memberOrNull(entry, "urls");
  if (value.is_array()) {
    for (const fw::Json& url : value) {
      std::string text = fw::textOf(url);
      if (!text.empty()) urls.push_back(std::move(text));
    }
    // The list may be empty here, either from the start or because its entries gave no text;
    // listFromJson then skips the server.
    return urls;
  }
  std::string text = fw::textOf(value);
  if (!text.empty()) urls.push_back(std::move(text));
  return urls;
}

}  // namespace

std::vector<IceServerConfig> IceServerConfig::listFromJson(const fw::Json& value) {
  std::vector<IceServerConfig> servers;
  if (!value.is_array()) return servers;
  for (const fw::Json& entry : value) {
    if (!entry.is_object()) continue;
    IceServerConfig server;
    server.urls = urlsOf(entry);
    // This check upholds the rule that urls is never empty: of two entries, one with "urls": [],
    // only the other is returned.
    if (server.urls.empty()) continue;
    server.username = fw::json::optionalText(entry, "username");
    server.credential = fw::json::optionalText(entry, "credential");
    servers.push_back(std::move(server));
  }
  return servers;
}

fw::Json IceServerConfig::toRtcMap() const {
  fw::Json map = fw::Json::object();
  // Written as an array even when the server sent a single text.
  map["urls"] = urls;
  if (username) map["username"] = *username;
  if (credential) map["credential"] = *credential;
  return map;
}

}  // namespace app
