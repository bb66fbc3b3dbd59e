/*
 * Fetches the member's notifications for one organisation and marks single ones as read. The two
 * paths are independent: marking as read sends its request and does not touch the provider, so a
 * list already loaded keeps its old state until it is loaded again.
 */
#include "data/alerts/app_notifications_provider.h"

#include <http/http_request.h>
#include <http/url_encoding.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr const char* kTake = "50";

// The parameters are taken by value because the coroutine's frame has to own them across the
// await.
fw::Task<std::vector<AppNotification>> loadNotifications(std::shared_ptr<KavriApi> api,
                                                         std::optional<std::string> orgId,
                                                         fw::Cancellable cancellable) {
  fw::QueryParameters query;
  // An absent and an empty organisation id send the same request, with "take" alone.
  if (orgId && !orgId->empty()) query.emplace_back("orgId", *orgId);
  query.emplace_back("take", kTake);
  fw::Task<fw::Json> asking = wire::fetchJson(
      std::move(api), fw::HttpRequest::get("/communication/notifications", std::move(query)), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  std::vector<AppNotification> kept;
  for (const fw::Json& row : fw::json::objectsOf(fw::json::member(answer, "notifications"))) {
    // The filter runs on what the server returned for "take", so the result can be shorter than
    // 50, or empty, although more kept kinds exist further back. Testing the raw type first saves
    // building entries that would be dropped.
    if (!AppNotification::isKeptType(fw::json::text(row, "type"))) continue;
    kept.push_back(AppNotification::fromJson(row));
  }
  co_return kept;
}

fw::Task<void> postRead(std::shared_ptr<KavriApi> api, std::string id, fw::Cancellable cancellable) {
  // The id becomes one part of the path, between the fixed prefix and "/read".
  fw::HttpRequest request = fw::HttpRequest::post(requestPath("/communication/notifications/", id, "/read"));
  fw::Task<void> sending = wire::fetchNothing(std::move(api), std::move(request), std::move(cancellable));
  co_await std::move(sending);
}

}  // namespace

const fw::FutureProviderFamily<std::vector<AppNotification>, std::optional<std::string>> appNotificationsProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      return loadNotifications(ref.read(apiProvider), orgId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

fw::Task<void> markAppNotificationRead(std::shared_ptr<KavriApi> api, std::string id, fw::Cancellable cancellable) {
  return postRead(std::move(api), std::move(id), std::move(cancellable));
}

}  // namespace app
