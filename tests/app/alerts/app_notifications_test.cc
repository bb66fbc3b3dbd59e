// The member's notifications: the kinds kept, what is read of each, the screen each
// leads to for the user, and the two requests.
#include <gtest/gtest.h>

#include <state/state.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_provider.h"
#include "navigation/router/route_access_provider.h"
#include "data/alerts/app_notifications_provider.h"
#include "features/notifications/app_notification_route.h"

using namespace shared_data;

namespace {

app::AppNotification notificationOf(const char* json) { return app::AppNotification::fromJson(Json::parse(json)); }

// The route of the notification for a user holding `keys`.
std::optional<std::string> routeFor(const app::AppNotification& notification, std::vector<std::string> keys) {
  // Replaces the provider of the route access by a fixed value, so the keys passed in decide which
  // screens are open and no sign-in is needed. The container ends with the call; the route
  // returned is a string of its own.
  app::RouteAccess access;
  access.heldKeys = std::move(keys);
  fw::ProviderContainer container({app::routeAccessProvider.overrideWithValue(access)});
  fw::WidgetRef ref(container, [&] {});
  return app::appNotificationRoute(ref, notification);
}

}  // namespace

TEST(AppNotifications, TheProviderKeepsThreeKindsInTheServersOrder) {
  DataRig rig;
  rig.withoutStore();
  // Entry 1, entry 5 and the bare number 7 are dropped: a type outside the three kinds, a decided
  // access request where a created one is kept, and a value that is no object. The numeric ids are
  // read as text, and a list in place of the data object leaves the data empty.
  rig.server.on("GET", "/api/v1/communication/notifications", LoopbackReply::json(200, R"({"notifications": [
                    {"id": 1, "type": "message.created"},
                    {"id": 2, "type": "planning.request.declined", "readAt": ""},
                    {"id": 3, "type": "security.password_changed", "createdAt": "yesterday"},
                    7,
                    {"id": 4, "type": "admin.access_request.created", "createdAt": "2026-01-02T10:00:00Z",
                     "readAt": "2026-01-03T00:00:00Z"},
                    {"id": 5, "type": "admin.access_request.decided"},
                    {"id": 6, "type": "planning.request.approved", "readAt": null, "data": [1]}]})"));
  const auto list = rig.settled(app::appNotificationsProvider(std::optional<std::string>(kOrg)));
  std::vector<std::string> ids;
  for (const auto& n : list) ids.push_back(n.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"2", "3", "4", "6"}));
  EXPECT_FALSE(list[0].unread()) << "an empty read time is read";
  // A time that does not parse is left unset, and the notification itself is kept.
  EXPECT_EQ(list[1].createdAt, std::nullopt);
  ASSERT_TRUE(list[2].createdAt);
  // 2026-01-02T10:00:00Z in seconds since 1970: 1767312000 for midnight plus 36000 for the ten
  // hours.
  EXPECT_EQ(list[2].createdAt->to_unix(), 1767348000);
  // A null read time means unread, unlike the empty text of the first entry.
  EXPECT_TRUE(list[3].unread());
  EXPECT_TRUE(list[3].data.empty());
  const auto sent = rig.requestsTo("GET", "/api/v1/communication/notifications");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].rawQuery, "orgId=org-1&take=50");

  // No organisation and an empty one are treated alike: the request is still sent, without orgId.
  // Clearing the recorded requests first makes the count of one belong to this round.
  for (const std::optional<std::string>& org : {std::optional<std::string>(), std::optional<std::string>("")}) {
    rig.server.clearRequests();
    rig.settled(app::appNotificationsProvider(org));
    ASSERT_EQ(rig.server.requests().size(), 1u);
    EXPECT_EQ(rig.server.requests()[0].rawQuery, "take=50");
  }
}

TEST(AppNotifications, ScheduleAndRoute) {
  const std::vector<std::string> planner = {"planning.read", "users.manage"};
  // The keys are those the user holds; an empty route means that a tap leads nowhere.
  struct Case {
    const char* json;
    std::vector<std::string> keys;
    std::optional<std::string> route;
    std::optional<std::string> schedule;
  };
  // Texts are trimmed, so " 42 " gives /more/plan/42, and an order id is encoded into one segment.
  // Without an order the route is the plan itself, but data with a message id gives none. The type
  // inside data wins over the outer one, which is how a security.login leads to /more/plan/7. A
  // schedule that is blank or no text counts as missing.
  const std::vector<Case> cases = {
      {R"({"type": "planning.request.approved", "data": {"orderId": " 42 ", "schedule": "  Mon 08:00 "}})", planner,
       "/more/plan/42", "Mon 08:00"},
      {R"({"type": "planning.request.declined", "data": {"orderId": "a/b"}})", planner, "/more/plan/a%2Fb",
       std::nullopt},
      {R"({"type": "planning.request.declined", "data": {"schedule": "  "}})", planner, "/more/plan", std::nullopt},
      {R"({"type": "planning.request.declined", "data": {"schedule": 5}})", {}, std::nullopt, std::nullopt},
      {R"({"type": "planning.request.declined", "data": {"messageId": "m1"}})", planner, std::nullopt, std::nullopt},
      {R"({"type": "admin.access_request.created"})", planner, "/more/new-people", std::nullopt},
      {R"({"type": "admin.access_request.created"})", {"planning.read"}, std::nullopt, std::nullopt},
      {R"({"type": "security.login", "data": {"type": "planning.request.approved", "orderId": 7}})", planner,
       "/more/plan/7", std::nullopt},
      {R"({"type": "security.login"})", {}, "/more/profile", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto notification = notificationOf(c.json);
    EXPECT_EQ(notification.schedule(), c.schedule);
    // The same kind can give a route or none depending on the keys: an access request needs
    // users.manage, while the profile opens with no key at all.
    EXPECT_EQ(routeFor(notification, c.keys), c.route);
  }
}

TEST(AppNotifications, MarkReadEncodesTheIdAndPassesFailuresOn) {
  DataRig rig;
  rig.withoutStore();
  // The server is set up with the encoded path, so an id sent with a bare slash would not reach
  // this reply.
  rig.server.on("POST", "/api/v1/communication/notifications/n%2F1/read", LoopbackReply::json(200, "{}"));
  rig.server.on("POST", "/api/v1/communication/notifications/n2/read", LoopbackReply::json(500, "{}"));
  auto api = rig.container().read(app::apiProvider);
  rig.run(app::markAppNotificationRead(api, "n/1"));
  const auto sent = rig.requestsTo("POST", "/api/v1/communication/notifications/n%2F1/read");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "");
  // Kept outside the try block so that the status can be read after it. If nothing were thrown it
  // would stay null.
  std::exception_ptr failure;
  try {
    rig.run(app::markAppNotificationRead(api, "n2"));
  } catch (...) {
    failure = std::current_exception();
  }
  EXPECT_EQ(statusOf(failure), 500) << "the HTTP client's failure, unchanged";
  // Percent-encoding leaves dots as they are, so ".." would still mean the parent path. Such an id
  // is refused with an exception instead.
  EXPECT_THROW(rig.run(app::markAppNotificationRead(api, "..")), std::invalid_argument);
}
