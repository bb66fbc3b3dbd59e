/*
 * Sends the requests to create, list and revoke share links, and reads the answers into plain
 * structs. Creating and listing pass the API client and their arguments by value to free
 * coroutines, so those tasks do not depend on the ShareLinks object that started them. The server
 * sends only a token; the link's address is put together here with a web origin derived from the
 * API's.
 */
#include "components/share_links.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "base/api/api_addresses.h"
#include "base/api/guard_api.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::Task<CreatedShareLink> createLink(std::shared_ptr<KavriApi> api, std::string origin, fw::Json body,
                                      fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::post("/share-links", fw::HttpBody::json(body));
  fw::Task<fw::Json> fetch = guardApi(wire::fetchJson(std::move(api), std::move(request), std::move(cancellable)));
  const fw::Json answer = co_await std::move(fetch);
  co_return CreatedShareLink::fromAnswer(answer, origin);
}

fw::Task<std::vector<ShareLinkRow>> listLinks(std::shared_ptr<KavriApi> api, std::string vehicleId,
                                              fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get("/share-links", {{"vehicleId", std::move(vehicleId)}});
  fw::Task<fw::Json> fetch = guardApi(wire::fetchJson(std::move(api), std::move(request), std::move(cancellable)));
  const fw::Json answer = co_await std::move(fetch);
  co_return ShareLinkRow::listFromAnswer(answer);
}

}  // namespace

CreatedShareLink CreatedShareLink::fromAnswer(const fw::Json& answer, const std::string& webOrigin) {
  CreatedShareLink created;
  // The token sits one level down: {"link": {"token": "abc"}} gives the web origin followed by
  // "/s/abc".
  const std::string token = fw::json::text(fw::json::objectOrEmpty(answer, "link"), "token");
  if (!token.empty()) created.url = webOrigin + "/s/" + token;
  created.shortened = fw::json::flag(answer, "shortened");
  return created;
}

std::vector<ShareLinkRow> ShareLinkRow::listFromAnswer(const fw::Json& answer) {
  std::vector<ShareLinkRow> rows;
  // An element without "expiresAt" still becomes a row, with an empty time, which the sheet shows
  // as expired.
  for (const auto& link : fw::json::listOfObjects(answer, "links"))
    rows.push_back({fw::json::text(link, "id"), fw::json::text(link, "expiresAt")});
  return rows;
}

std::string shareWebOriginOf(const std::string& apiOrigin) {
  constexpr std::string_view kSeparator = "://";
  const auto hostAt = apiOrigin.find(kSeparator);
  if (hostAt == std::string::npos) return apiOrigin;
  const auto host = hostAt + kSeparator.size();
  // Only the start of the host is compared, so "my.api.host" and "api2.host" stay as they are.
  if (apiOrigin.compare(host, 4, "api.") != 0) return apiOrigin;
  return apiOrigin.substr(0, host) + "gps." + apiOrigin.substr(host + 4);
}

std::string shareWebOrigin(const std::string& apiBaseUrl) {
  return shareWebOriginOf(ApiAddresses::originOf(apiBaseUrl));
}

// The web origin is worked out once and stored as a string, so `addresses` need not outlive this
// call.
ShareLinks::ShareLinks(std::shared_ptr<KavriApi> api, const ApiAddresses& addresses)
    : api_(std::move(api)), webOrigin_(shareWebOriginOf(addresses.origin())) {}

fw::Task<CreatedShareLink> ShareLinks::create(int expiresInHours, std::string orgId, std::string vehicleId,
                                              fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = std::move(orgId);
  body["vehicleId"] = std::move(vehicleId);
  body["expiresInHours"] = expiresInHours;
  return createLink(api_, webOrigin_, std::move(body), std::move(cancellable));
}

fw::Task<std::vector<ShareLinkRow>> ShareLinks::list(std::string vehicleId, fw::Cancellable cancellable) const {
  return listLinks(api_, std::move(vehicleId), std::move(cancellable));
}

fw::Task<void> ShareLinks::revoke(std::string id, fw::Cancellable cancellable) const {
  return guardApi(
      wire::fetchNothing(api_, fw::HttpRequest::del(requestPath("/share-links/", id)), std::move(cancellable)));
}

}  // namespace app
